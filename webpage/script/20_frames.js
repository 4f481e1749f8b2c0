// The one scheduler of work for the next frame: a job asked for many times before a frame runs
// once in it, in the order first asked.
const makeFrames = () => {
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
    requestAnimationFrame(run);
  };
  return { later };
};

