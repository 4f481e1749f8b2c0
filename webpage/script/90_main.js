// The catalogue page's behaviour: the map drawn to a canvas for its view (zoom, pan, the maps
// that cover a spot), the table built from the page's data a screenful at a time, the sort, the
// search and the filters, the places and points the search finds, the state in the URL's
// fragment, and the downloads of the rows shown.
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
  hover: null,                        // the smallest box under the pointer
  printing: false,                    // every row shown is built for the paper
};
let followTimer = 0;  // the table follows a moving view once it rests

const canvas = $("chart");
const frames = makeFrames();                      // work for the next frame, once
const places = makePlaces(data.places, geo);      // the page's places, and points in text
const rows = makeRows(data, state, fields, places);  // the rows, their sort and filters
const viewport = makeViewport(state.view);        // degrees to the canvas's pixels
const table = makeTable($("list"), rows, state, frames, { sortBy, light });  // virtual rows
const mapDraw = makeMapDraw(canvas, data.land, rows, viewport, state, frames, fields, places.list);
const mapInput = makeMapInput(                    // pointer and keys on the map
  { canvas, zoomIn: $("zoom-in"), zoomOut: $("zoom-out"), zoomAll: $("zoom-all"),
    focusNote: $("focus-note"), pointerAt: $("pointer-at") },
  rows, viewport, state, mapDraw, fields, places, { moved, setSpot });
const covered = makeCovered(                      // the maps at the spot
  { canvas, covered: $("covered"), text: $("covered-text"), list: $("covered-list"),
    clear: $("covered-clear") },
  rows, state, fields, { setSpot });
const bar = makeBar(                              // search, filters, legend
  { tools: $("tools"), search: $("q"), resolution: $("res"), projection: $("proj"),
    inView: $("inview"), shown: $("shown"), printNote: $("print-note"), legend: $("legend") },
  rows, state, fields,  // typing a search goes into the history as a gesture does
  { changed: (control) => update({ how: control === $("q") ? "move" : "step" }) });
makeFinder({ search: $("q"), found: $("found") }, places, { goTo });  // places and points
const fragment = makeFragment(state, rows.columns.length, frames);  // the state in the URL
makeDownloads({ geojson: $("get-geojson"), csv: $("get-csv") }, data, rows, state, pageExports);
makePrinting({ button: $("print"), what: $("printed-what"), order: $("printed-order"),
  map: $("printed-map"), chart: canvas }, rows, state, fields, table, mapDraw);  // the paper
makeFullWindow({ button: $("full-window"), map: $("map"),  // the map given the whole window
  outside: [document.querySelector("body > header"), $("tools"), $("list"), $("printout")] });

// The view's bounds for the filter, as one range of longitudes where the view is across 180°.
function viewBounds() {
  const all = viewport.boundsEach();
  return all.length < 2 ? all[0] || viewport.bounds() : { ...all[0], east: all[all.length - 1].east };
}
// Everything that follows a change of state; `how` it goes into the history.
function update({ sort, how = "keep" }) {
  if (sort) rows.sort();
  // The map shows the maps away from the spot too, dimmed: those the other filters pass.
  let context = null;
  if (state.spot !== null) {
    const spot = state.spot;
    state.spot = null;
    rows.filter(viewBounds());
    context = state.pass.slice();
    state.spot = spot;
  }
  rows.filter(viewBounds());
  table.update();
  mapDraw.refresh(context || state.pass);
  covered.show();
  bar.count(data.printLimit);
  if (state.lit !== null && !state.pass[state.lit]) state.lit = null;
  mapDraw.redraw();
  fragment.write(how);
}
function sortBy(col) {
  state.descending = col === state.sort ? !state.descending : false;
  state.sort = col;
  update({ sort: true, how: "step" });
}
function setSpot(spot) {
  state.spot = spot;
  update({ how: "step" });
}
// The view on a point, at a zoom where the smallest map there shows a third of the view across
// (where none is, about twenty degrees of the world).
function centreOn({ lon, lat }, how) {
  const here = rows.stored.filter((i) => rows.kind(i) === fields.kBox &&
    rows.covers(i, lon, lat)).sort(rows.bySize);
  const [width, height] = here.length === 0 ? [20, 10]
    : [rows.parts(here[0]).reduce((sum, [w, e]) => sum + (e - w), 0), rows.north(here[0]) - rows.south(here[0])];
  [state.view.lon, state.view.lat] = [lon, lat];
  state.view.zoom = viewport.zoomToFit(3 * width, 3 * height);
  moved(how);
}
// A place or point chosen in the search: the map goes there and lists the maps covering it; the
// search gives up its text, which is no title.
function goTo(spot) {
  state.q = "";
  bar.show();
  state.spot = spot;
  centreOn(spot, "none");
  update({ how: "step" });
}
// One map lit at a time, from its row, where it is; brought into view when asked (a click or
// Enter on the row), never by a hover.
function light(i, bring) {
  if (i === state.lit && !bring) return;
  state.lit = i;
  table.showLit(i);
  if (i !== null && bring && !state.inView) mapInput.showBox(i);
  mapDraw.redraw();
}
// A moved view redraws; the table follows it when asked to, once the moving stops. `how` it goes
// into the history: a gesture's move, or "none" where a step or the history itself moved it.
function moved(how = "move") {
  const view = state.view;
  viewport.clamp();
  canvas.dataset.view = `${view.lon},${view.lat},${view.zoom}`;
  mapDraw.redraw();
  if (how !== "none") fragment.write(how);
  if (state.inView) {
    clearTimeout(followTimer);
    followTimer = setTimeout(() => update({}), 120);
  }
}

// Back, Forward or a new fragment: the state it holds, and no new entry.
const restore = () => {
  // A spot without a view is shown where it is.
  if (!fragment.read() && state.spot) centreOn(state.spot, "none");
  bar.show();
  moved("none");
  update({ sort: true });
};
// Back fires both events, the history's and the fragment's; the state is read once.
const restoreNew = () => {
  if (!fragment.holds()) restore();
};
addEventListener("popstate", restoreNew);
addEventListener("hashchange", restoreNew);

const viewGiven = fragment.read();
bar.show();
rows.sort();
viewport.clamp();
mapDraw.resize();
if (!viewGiven && state.spot) centreOn(state.spot, "none");
moved("keep");
update({});
document.documentElement.dataset.ready = "";
performance.mark("ktx-ready");
