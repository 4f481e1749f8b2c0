// The URL's fragment holds the state, so that a link opens the same page.
const makeFragment = (state, columnCount) => {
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
  // A moving view is written once it rests, so that a drag does not flood the history.
  let timer = 0;
  const write = (now) => {
    clearTimeout(timer);
    const replace = () => {
      const t = text();
      if (t !== location.hash.slice(1)) history.replaceState(null, "", t ? `#${t}` : location.pathname + location.search);
    };
    if (now) replace();
    else timer = setTimeout(replace, 100);
  };
  const numbersOf = (text, n) => {
    const v = (text || "").split(",").map(Number);
    return v.length === n && v.every(Number.isFinite) ? v : null;
  };
  // True when the fragment gives the view.
  const read = () => {
    const p = new URLSearchParams(location.hash.slice(1));
    state.q = p.get("q") || "";
    state.res = p.get("res") || "";
    state.proj = p.get("proj") || "";
    state.inView = p.get("inview") === "1";
    const sort = /^(\d*)(d?)$/.exec(p.get("sort") || "");
    if (sort && sort[0] !== "") {
      state.sort = sort[1] === "" ? -1 : Math.min(Number(sort[1]), columnCount - 1);
      state.descending = sort[2] === "d";
    }
    const spot = numbersOf(p.get("at"), 2);
    state.spot = spot && Math.abs(spot[0]) <= 180 && Math.abs(spot[1]) <= 90 ? { lon: spot[0], lat: spot[1] } : null;
    const v = numbersOf(p.get("view"), 3);
    if (v) [state.view.lon, state.view.lat, state.view.zoom] = v;
    return v !== null;
  };
  return { write, read };
};

