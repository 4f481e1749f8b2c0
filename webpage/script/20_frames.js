// The one scheduler of the page's time: a job asked for many times before a frame runs once in
// it, in the order first asked; a job run once the calls for it have rested a while; and a job
// put off until the page has nothing else to do. The host's clock comes in, so that a test can
// run the time.
const makeFrames = (host = globalThis) => {
  const jobs = new Set();
  let queued = false;
  const run = () => {
    queued = false;
    const now = [...jobs];
    jobs.clear();  // a job that asks again runs in the frame after
    for (const job of now) job();
  };
  const later = (job) => {
    jobs.add(job);
    if (queued) return;
    queued = true;
    host.requestAnimationFrame(run);
  };
  // Each call puts the job off again, until ms pass without one.
  const timers = new Map();
  const afterRest = (job, ms) => {
    host.clearTimeout(timers.get(job));
    timers.set(job, host.setTimeout(() => {
      timers.delete(job);
      job();
    }, ms));
  };
  const cancel = (job) => {
    host.clearTimeout(timers.get(job));
    timers.delete(job);
  };
  // Asked again before it runs, it still runs once; a host without idle callbacks runs it after
  // the tasks queued.
  const idle = new Set();
  const whenIdle = (job) => {
    if (idle.has(job)) return;
    idle.add(job);
    const run = () => {
      idle.delete(job);
      job();
    };
    if (host.requestIdleCallback) host.requestIdleCallback(run, { timeout: 2000 });
    else host.setTimeout(run, 0);
  };
  return { later, afterRest, cancel, whenIdle };
};
