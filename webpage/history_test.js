// The page's history by gesture, its view round the world and its idle work, in node with the
// time run by the test: a fake clock under the scheduler, a fake history under the fragment.
// Usage: node history_test.js SCRIPT_DIR   (CommonJS, no npm package)
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const [scriptDir] = process.argv.slice(2);
const context = vm.createContext({ URLSearchParams });
for (const name of ["20_frames.js", "30_viewport.js", "60_fragment.js"]) {
  const file = path.join(scriptDir, name);
  vm.runInContext(fs.readFileSync(file, "utf8"), context, { filename: file });
}
const { makeFrames, makeViewport, makeFragment } = vm.runInContext(
  "({ makeFrames, makeViewport, makeFragment })", context);

let failures = 0;
const check = (ok, what, got, want) => {
  if (ok) return;
  ++failures;
  console.error(`FAIL: ${what}\n  got:  ${JSON.stringify(got)}\n  want: ${JSON.stringify(want)}`);
};

// A clock whose timers run when the test moves it on.
const makeClock = () => {
  let now = 0, next = 1;
  const timers = new Map();
  const host = {
    setTimeout: (job, ms) => (timers.set(next, [now + ms, job]), next++),
    clearTimeout: (id) => timers.delete(id),
    requestAnimationFrame: (job) => host.setTimeout(job, 16),
  };
  const pass = (ms) => {
    const until = now + ms;
    for (;;) {
      const due = [...timers].filter(([, [at]]) => at <= until).sort((a, b) => a[1][0] - b[1][0])[0];
      if (!due) break;
      timers.delete(due[0]);
      now = due[1][0];
      due[1][1]();
    }
    now = until;
  };
  return { host, pass };
};
// A history of fragments, as the browser keeps it for one page.
const makeHistory = () => {
  const location = { hash: "", pathname: "/page.html", search: "" };
  const entries = [""];
  let at = 0;
  const set = (url) => (location.hash = url.startsWith("#") ? url : "");
  const history = {
    pushState: (s, t, url) => {
      entries.splice(at + 1, Infinity, set(url));
      ++at;
    },
    replaceState: (s, t, url) => (entries[at] = set(url)),
  };
  const back = () => (location.hash = entries[--at]);
  return { history, location, entries, back };
};

// Each case: steps of the user, as [how, view longitude] or ["wait", ms]; the entries after.
const cases = [
  ["a gesture of many moves is one entry", [["move", 1], ["move", 2], ["move", 3], ["wait", 600]],
    ["", "#view=3%2C0%2C2"]],
  ["moves less than half a second apart are one gesture",
    [["move", 1], ["wait", 400], ["move", 2], ["wait", 400], ["move", 3], ["wait", 500]],
    ["", "#view=3%2C0%2C2"]],
  ["a rest of half a second ends the gesture", [["move", 1], ["wait", 500], ["move", 2], ["wait", 500]],
    ["", "#view=1%2C0%2C2", "#view=2%2C0%2C2"]],
  ["a step is an entry, and ends the gesture before it",
    [["move", 1], ["move", 2], ["step", 5], ["step", 6]],
    ["", "#view=2%2C0%2C2", "#view=5%2C0%2C2", "#view=6%2C0%2C2"]],
  ["what is no step is written in place", [["step", 1], ["keep", 2]], ["", "#view=2%2C0%2C2"]],
  ["what is no step within a gesture is written with it", [["move", 1], ["keep", 2], ["wait", 500],
    ["move", 3], ["wait", 500]], ["", "#view=2%2C0%2C2", "#view=3%2C0%2C2"]],
  ["a step that changes nothing is no entry", [["step", 1], ["step", 1]], ["", "#view=1%2C0%2C2"]],
];
for (const [what, steps, want] of cases) {
  const clock = makeClock();
  const page = makeHistory();
  const state = { q: "", res: "", proj: "", inView: false, sort: -1, descending: false, spot: null,
    view: { lon: 0, lat: 0, zoom: 2 } };
  const fragment = makeFragment(state, 11, makeFrames(clock.host), page);
  for (const [how, v] of steps) {
    if (how === "wait") {
      clock.pass(v);
    } else {
      state.view.lon = v;
      fragment.write(how);
    }
  }
  check(JSON.stringify(page.entries) === JSON.stringify(want), what, page.entries, want);
}

// Back reads the entry before, and a gesture open then is over: the next move is a new entry.
{
  const clock = makeClock();
  const page = makeHistory();
  const state = { q: "", res: "", proj: "", inView: false, sort: -1, descending: false, spot: null,
    view: { lon: 0, lat: 0, zoom: 1 } };
  const fragment = makeFragment(state, 11, makeFrames(clock.host), page);
  state.view.zoom = 4;
  fragment.write("move");
  check(fragment.holds(), "the page holds the fragment it wrote", page.location.hash, "");
  page.back();
  check(!fragment.holds(), "Back brings another fragment", page.location.hash, "");
  const given = fragment.read();
  check(fragment.holds(), "which the page holds once read", page.location.hash, "");
  check(!given && state.view.zoom === 1, "Back to a fragment without a view shows the world",
    [given, state.view], [false, { lon: 0, lat: 0, zoom: 1 }]);
  state.view.zoom = 8;
  fragment.write("move");
  clock.pass(600);
  check(JSON.stringify(page.entries) === JSON.stringify(["", "#view=0%2C0%2C8"]),
    "a move after Back opens a new entry", page.entries, ["", "#view=0%2C0%2C8"]);
}

// The view round the world: its centre kept between -180 and 180, the copies of the world that
// a canvas of 400 x 200 pixels shows, and the point under a pixel.
const views = [
  // lon, zoom, centre kept, copies, the longitude at the left edge
  [180, 20, -180, [-360, 0], 171],
  [-177, 20, -177, [-360, 0], 174],
  [541, 20, -179, [-360, 0], 172],
  [10, 20, 10, [0], 1],
  [170, 1, 0, [0], -180],
  [170, 2, 170, [0, 360], 80],
];
for (const [lon, zoom, centre, copies, left] of views) {
  const viewport = makeViewport({ lon, lat: 0, zoom });
  viewport.resize(400, 200);
  viewport.clamp();
  const got = [viewport.view.lon, viewport.copies(), viewport.worldAt(0, 100).lon];
  const near = (a, b) => Math.abs(a - b) < 1e-9;
  check(near(got[0], centre) && JSON.stringify(got[1]) === JSON.stringify(copies) && near(got[2], left),
    `the view at ${lon}, zoom ${zoom}`, got, [centre, copies, left]);
}

// Zoom 1 shows the one world whole, centred on 0, 0, at the scale that fits it, whatever the
// canvas's shape and the view asked: the map keeps the world's picture on that.
const worlds = [[400, 200, 0, 0], [1600, 450, 120, 40], [300, 900, -170, -80], [1, 1, 180, 90]];
for (const [width, height, lon, lat] of worlds) {
  const viewport = makeViewport({ lon, lat, zoom: 1 });
  viewport.resize(width, height);
  viewport.clamp();
  const got = [viewport.view.lon, viewport.view.lat, viewport.copies(),
    viewport.scale() === viewport.baseScale()];
  check(JSON.stringify(got) === JSON.stringify([0, 0, [0], true]),
    `the world on ${width} x ${height}`, got, [0, 0, [0], true]);
}

// Work for when the page is idle: asked many times before it runs, it runs once, and again
// when asked after; through the host's idle callbacks, or after the tasks queued without them.
const idleCases = [["a host with idle callbacks", true], ["a host without them", false]];
for (const [what, idle] of idleCases) {
  const clock = makeClock();
  const asked = [];
  if (idle) clock.host.requestIdleCallback = (job) => asked.push(job);
  const frames = makeFrames(clock.host);
  let runs = 0;
  const job = () => ++runs;
  for (let k = 0; k < 3; ++k) frames.whenIdle(job);
  clock.pass(1);
  asked.splice(0).forEach((run) => run());
  frames.whenIdle(job);
  clock.pass(1);
  asked.splice(0).forEach((run) => run());
  check(runs === 2, what, runs, 2);
}

if (failures > 0) process.exit(1);
console.log(`${cases.length + views.length + worlds.length + idleCases.length + 1} cases`);
