// The URL's fragment holds the state, so that a link opens the same page.
const makeFragment = (state, columnCount, frames, { history, location } = globalThis) => {
  const firstOrder = [state.sort, state.descending];  // the order the page opens in
  const round = (v, places) => Math.round(v * 10 ** places) / 10 ** places;
  const text = () => {
    const p = new URLSearchParams();
    const view = state.view;
    if (state.q) p.set("q", state.q);
    if (state.res) p.set("res", state.res);
    if (state.proj) p.set("proj", state.proj);
    if (state.inView) p.set("inview", "1");
    if (state.sort >= 0) p.set("sort", `${state.sort}${state.descending ? "d" : ""}`);
    if (state.sort < 0 && state.descending) p.set("sort", "d");
    if (state.spot) p.set("at", `${round(state.spot.lon, 4)},${round(state.spot.lat, 4)}`);
    if (view.zoom !== 1) p.set("view", `${round(view.lon, 4)},${round(view.lat, 4)},${round(view.zoom, 3)}`);
    return p.toString();
  };
  // The history has an entry for each deliberate step: a spot, a search, a sort, a filter, and
  // a gesture of zooming or panning, which ends when its input rests half a second. A step
  // pushes an entry; the moves within a gesture, and what is no step, write in place.
  const kGestureRest = 500;
  const kMoveRest = 100;  // a moving view is written once it rests, so as not to flood the history
  let inGesture = false;
  let gestureText = "";  // the state at the gesture's last input
  let held = null;  // the fragment last written or read, which the state is
  const put = (push, t = text()) => {
    if (t !== location.hash.slice(1)) {
      const url = t ? `#${t}` : location.pathname + location.search;
      if (push) history.pushState(null, "", url);
      else history.replaceState(null, "", url);
    }
    held = location.hash;
  };
  const inPlace = () => put(false);
  const gestureEnds = () => {
    inGesture = false;
    frames.cancel(inPlace);
    put(false);
  };
  // A step taken while a gesture is open: the gesture's entry as it ended.
  const gestureCut = () => {
    inGesture = false;
    frames.cancel(gestureEnds);
    frames.cancel(inPlace);
    put(false, gestureText);
  };
  // "step"; "move", a gesture's input (typing a search is one too); or "keep", written in place.
  const write = (how) => {
    if (how === "move") {
      gestureText = text();
      if (!inGesture) put(true, gestureText);
      else frames.afterRest(inPlace, kMoveRest);
      inGesture = true;
      frames.afterRest(gestureEnds, kGestureRest);
    } else if (how === "keep") {
      if (inGesture) {
        gestureText = text();
        frames.afterRest(inPlace, kMoveRest);
      } else {
        put(false);
      }
    } else {
      if (inGesture) gestureCut();
      put(true);
    }
  };
  const numbersOf = (text, n) => {
    const v = (text || "").split(",").map(Number);
    return v.length === n && v.every(Number.isFinite) ? v : null;
  };
  // True when the fragment gives the view; without one the view is the world.
  const read = () => {
    held = location.hash;
    const p = new URLSearchParams(location.hash.slice(1));
    state.q = p.get("q") || "";
    state.res = p.get("res") || "";
    state.proj = p.get("proj") || "";
    state.inView = p.get("inview") === "1";
    const sort = /^(\d*)(d?)$/.exec(p.get("sort") || "");
    [state.sort, state.descending] = firstOrder;
    if (sort && sort[0] !== "") {
      state.sort = sort[1] === "" ? -1 : Math.min(Number(sort[1]), columnCount - 1);
      state.descending = sort[2] === "d";
    }
    const spot = numbersOf(p.get("at"), 2);
    state.spot = spot && Math.abs(spot[0]) <= 180 && Math.abs(spot[1]) <= 90 ? { lon: spot[0], lat: spot[1] } : null;
    // A fragment read is where the history is: a gesture open is over.
    inGesture = false;
    frames.cancel(gestureEnds);
    frames.cancel(inPlace);
    const v = numbersOf(p.get("view"), 3);
    [state.view.lon, state.view.lat, state.view.zoom] = v || [0, 0, 1];
    return v !== null;
  };
  // False when the address has come to another fragment than the page's own.
  const holds = () => location.hash === held;
  return { write, read, holds };
};

