// The catalogue page's behaviour: the map drawn to a canvas for its view (zoom, pan, the maps
// that cover a spot), the table built from the page's data a screenful at a time, the sort, the
// search and the filters, the state in the URL's fragment, and the downloads of the rows shown.
// Without it the page shows its whole table and its map as they are written. This is where the
// modules are wired: each is handed the state, the frame scheduler and what it calls back.
const data = JSON.parse(document.getElementById("data").textContent);
const $ = (id) => document.getElementById(id);

// What is shown, and how: the one state that the modules read and set.
const state = {
  q: "", res: "", proj: "", inView: false, spot: null,  // the bar's choices and the spot
  sort: data.order === "number" ? 0 : data.order === "title" ? 3 : -1, descending: false,
  view: { lon: 0, lat: 0, zoom: 1 },  // the map's centre in degrees; zoom 1 shows the world
  order: [],                          // every row, in the sort's order
  pass: null,                         // 1 for each row that the filters let through
  shown: [],                          // the rows that pass, in order
  lit: null,                          // the map lit from its row
  keyBox: null,                       // the box that the map's arrow keys are at
  printing: false,                    // every row shown is built for the paper
};
let followTimer = 0;  // the table follows a moving view once it rests

const canvas = $("chart");
const frames = makeFrames();                      // work for the next frame, once
const rows = makeRows(data, state, fields);       // the rows, their sort and filters
const viewport = makeViewport(state.view);        // degrees to the canvas's pixels
const table = makeTable($("list"), rows, state, frames, { sortBy, light });  // virtual rows
const mapDraw = makeMapDraw(canvas, data.land, rows, viewport, state, frames, fields);
const mapInput = makeMapInput(                    // pointer and keys on the map
  { canvas, zoomIn: $("zoom-in"), zoomOut: $("zoom-out"), zoomAll: $("zoom-all"),
    focusNote: $("focus-note") },
  rows, viewport, state, mapDraw, fields, { moved, setSpot });
const covered = makeCovered(                      // the maps at the spot
  { canvas, covered: $("covered"), text: $("covered-text"), list: $("covered-list"),
    clear: $("covered-clear") },
  rows, state, fields, { setSpot });
const bar = makeBar(                              // search, filters, legend
  { tools: $("tools"), search: $("q"), resolution: $("res"), projection: $("proj"),
    inView: $("inview"), shown: $("shown"), printNote: $("print-note"), legend: $("legend") },
  rows, state, fields, { changed: () => update({}) });
const fragment = makeFragment(state, rows.columns.length);  // the state in the URL
makeDownloads({ geojson: $("get-geojson"), csv: $("get-csv") }, data, rows, state, pageExports);
makePrinting($("print"), state, table);

// Everything that follows a change of state.
function update({ sort }) {
  if (sort) rows.sort();
  rows.filter(viewport.bounds());
  table.update();
  mapDraw.refresh();
  covered.show();
  bar.count(data.printLimit);
  if (state.lit !== null && !state.pass[state.lit]) state.lit = null;
  mapDraw.redraw();
  fragment.write(true);
}
function sortBy(col) {
  state.descending = col === state.sort ? !state.descending : false;
  state.sort = col;
  update({ sort: true });
}
function setSpot(spot) {
  state.spot = spot;
  update({});
}
// One map lit at a time, from its row; the map shows it when it is out of view.
function light(i, bring) {
  if (i === state.lit) return;
  state.lit = i;
  table.showLit(i);
  if (i !== null && bring && !state.inView) mapInput.showBox(i);
  mapDraw.redraw();
}
// A moved view redraws; the table follows it when asked to, once the moving stops.
function moved() {
  const view = state.view;
  viewport.clamp();
  canvas.dataset.view = `${view.lon},${view.lat},${view.zoom}`;
  mapDraw.redraw();
  fragment.write(false);
  if (state.inView) {
    clearTimeout(followTimer);
    followTimer = setTimeout(() => update({}), 120);
  }
}

addEventListener("hashchange", () => {
  fragment.read();
  bar.show();
  viewport.clamp();
  update({ sort: true });
});

fragment.read();
bar.show();
rows.sort();
viewport.clamp();
mapDraw.resize();
moved();
update({});
document.documentElement.dataset.ready = "";
performance.mark("ktx-ready");
