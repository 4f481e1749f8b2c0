// The bar: search, the filters and the view's choice, which set the state; and what it and the
// legend say of the maps shown.
const makeBar = (page, rows, state, f, { changed }) => {
  const options = (select, values) => {
    for (const v of values.slice().sort()) {
      if (v === "") continue;
      const option = document.createElement("option");
      option.value = option.textContent = v;
      select.append(option);
    }
  };
  options(page.resolution, rows.maps.distinct(f.kRes));
  options(page.projection, rows.maps.distinct(f.kProj));
  page.tools.addEventListener("submit", (e) => e.preventDefault());
  const follow = (control, event, set) => control.addEventListener(event, () => {
    set();
    changed(control);
  });
  follow(page.search, "input", () => (state.q = page.search.value));
  follow(page.resolution, "change", () => (state.res = page.resolution.value));
  follow(page.projection, "change", () => (state.proj = page.projection.value));
  follow(page.inView, "change", () => (state.inView = page.inView.checked));

  // The controls as the state has them; a choice that no map has is dropped.
  const show = () => {
    page.search.value = state.q;
    page.resolution.value = state.res;
    if (page.resolution.value !== state.res) state.res = page.resolution.value = "";
    page.projection.value = state.proj;
    if (page.projection.value !== state.proj) state.proj = page.projection.value = "";
    page.inView.checked = state.inView;
  };

  // The legend: a swatch and a count per resolution among the maps shown.
  const legend = () => {
    const counts = new Map();
    for (const i of state.shown) {
      const res = rows.res(i);
      counts.set(res, (counts.get(res) || 0) + 1);
    }
    page.legend.replaceChildren(...[...counts].sort().map(([res, n]) => {
      const li = document.createElement("li");
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.borderColor = rows.colourOf(res);
      swatch.style.background = rows.colourOf(res) + "33";
      li.append(swatch, `${res.trim() || "blank"}: ${n} ${n === 1 ? "map" : "maps"}`);
      return li;
    }));
  };
  const count = (printLimit) => {
    legend();
    page.shown.textContent = `${state.shown.length} of ${rows.total} maps`;
    page.printNote.hidden = state.shown.length <= printLimit;
  };

  return { show, count };
};

