// The one scheduler of the page's time: a job asked for many times before a frame runs once in
// it, in the order first asked; and a job run once the calls for it have rested a while. The
// host's clock comes in, so that a test can run the time.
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
  return { later, afterRest, cancel };
};
