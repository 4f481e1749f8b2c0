// Printing what is shown: under a heading that says what chose them, the map as it is in view
// (a copy of the canvas, made as the print starts) and every row shown, built for the paper and
// let go after it.
const makePrinting = (page, rows, state, f, table, mapDraw) => {
  const chosenBy = () => {
    const chosen = [];
    if (state.spot) {
      const point = `${f.degrees(Math.round(state.spot.lat * 100) / 100, "N", "S")} ` +
        `${f.degrees(Math.round(state.spot.lon * 100) / 100, "E", "W")}`;
      chosen.push(`covering ${state.spot.name ? `${state.spot.name} (${point})` : point}`);
    }
    if (state.q) chosen.push(`search \u201c${state.q}\u201d`);
    if (state.res) chosen.push(`resolution ${state.res.trim() || "blank"}`);
    if (state.proj) chosen.push(`projection ${state.proj}`);
    if (state.inView) chosen.push("in the map's view");
    return chosen;
  };
  const describe = () => {
    const chosen = chosenBy();
    page.what.textContent = `${state.shown.length} of ${rows.total} maps` +
      (chosen.length ? `: ${chosen.join(", ")}` : "");
    page.order.textContent = state.sort < 0 ? "In the index's stored order."
      : `Sorted by ${rows.columns[state.sort][1]}${state.descending ? ", descending" : ""}.`;
  };
  const copyMap = () => {
    page.map.width = page.chart.width;
    page.map.height = page.chart.height;
    if (page.chart.width === 0 || page.chart.height === 0) return;  // a map not laid out
    mapDraw.draw();  // as it is now, not as a frame to come would draw it
    page.map.getContext("2d").drawImage(page.chart, 0, 0);
  };
  addEventListener("beforeprint", () => {
    state.printing = true;
    describe();
    table.render();
    copyMap();
  });
  addEventListener("afterprint", () => {
    state.printing = false;
    page.map.width = page.map.height = 0;
    table.render();
  });
  page.button.addEventListener("click", () => print());
};
