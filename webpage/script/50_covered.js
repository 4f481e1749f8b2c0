// The spot: the maps that cover it, smallest first, listed under the map (the table is filtered
// to them too); the list scrolls by the keyboard too.
const makeCovered = (page, rows, state, f, { setSpot }) => {
  const kListed = 50;
  const item = (text) => {
    const li = document.createElement("li");
    li.textContent = text;
    return li;
  };
  const show = () => {
    // The list is read out as it changes; it stays in the page, empty, when there is no spot.
    page.covered.classList.toggle("spot", state.spot !== null);
    page.clear.hidden = state.spot === null;
    if (state.spot === null) {
      page.text.textContent = "";
      page.list.replaceChildren();
      page.list.removeAttribute("tabindex");
      return;
    }
    page.list.tabIndex = 0;
    const here = rows.stored.filter((i) => rows.covers(i, state.spot.lon, state.spot.lat))
      .sort(rows.bySize);
    const point = `${f.degrees(Math.round(state.spot.lat * 100) / 100, "N", "S")} ` +
      `${f.degrees(Math.round(state.spot.lon * 100) / 100, "E", "W")}`;
    const place = state.spot.name ? `${state.spot.name} (${point})` : point;
    const items = here.slice(0, kListed).map((i) =>
      item(`${rows.number(i)} ${f.shownText(rows.title(i)).trim()}`));
    if (here.length > kListed) items.push(item(`and ${here.length - kListed} more, in the table`));
    page.list.replaceChildren(...items);
    page.text.textContent = here.length === 0 ? `No map covers ${place}.`
      : `${here.length} ${here.length === 1 ? "map covers" : "maps cover"} ${place}:`;
  };
  page.clear.addEventListener("click", () => {
    setSpot(null);
    page.canvas.focus();
  });
  return { show };
};

