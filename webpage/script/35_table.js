// The table's virtual rows: every row shown has its place, only those near the window are built;
// the header's buttons sort, and the rows take the keys and light their map where it is; a click
// or Enter on a row brings its map into view.
const makeTable = (list, rows, state, frames, { sortBy, light }) => {
  // As the style sets it: taller where the columns that do not fit fold into the row.
  const rowHeight = () => parseFloat(getComputedStyle(table).getPropertyValue("--row-height")) || 22;
  const table = document.createElement("table");
  table.id = "maps";
  table.setAttribute("aria-label", "Maps");
  const head = table.createTHead().insertRow();
  head.setAttribute("aria-rowindex", "1");
  const heads = rows.columns.map(([, label], col) => {
    const th = document.createElement("th");
    th.scope = "col";
    th.dataset.label = label;
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = label;
    button.addEventListener("click", () => sortBy(col));
    th.append(button);
    head.append(th);
    return th;
  });
  const body = table.createTBody();
  list.prepend(table);

  let built = new Map();  // place in state.shown -> its row
  let focusPlace = 0;     // the row that takes the focus when Tab comes to the table
  const buildRow = (place) => {
    const i = state.shown[place];
    const tr = document.createElement("tr");
    tr.dataset.i = i;
    tr.dataset.r = rows.record(i);
    tr.setAttribute("aria-rowindex", place + 2);
    if (place % 2) tr.classList.add("even");  // by its place, not by the rows built before it
    if (state.lit === i) tr.classList.add("lit");
    for (let col = 0; col < rows.columns.length; ++col) tr.insertCell().textContent = rows.cellText(i, col);
    return tr;
  };
  // The table scrolls with the window, the one thing on the page that scrolls.
  const visible = () => [0, innerHeight];
  // The places to build: those in sight and a margin, or every one for the paper.
  const placesInSight = () => {
    if (state.printing) return [0, state.shown.length];
    const [from, seen] = visible();
    const top = Math.max(0, from - body.getBoundingClientRect().top);
    const height = rowHeight();
    return [Math.max(0, Math.floor(top / height) - 15),
      Math.min(state.shown.length, Math.ceil((top + seen) / height) + 15)];
  };
  const render = () => {
    const height = rowHeight();
    body.style.height = state.printing ? "" : `${state.shown.length * height}px`;
    const [first, last] = placesInSight();
    const next = new Map();
    const wanted = [];
    for (let place = first; place < last; ++place) {
      const old = built.get(place);
      const tr = old && Number(old.dataset.i) === state.shown[place] ? old : buildRow(place);
      tr.tabIndex = place === focusPlace ? 0 : -1;
      next.set(place, tr);
      wanted.push(tr);
    }
    // Rows kept stay where they are, so that a focused row keeps its focus while the window
    // scrolls; the others go, and the new ones come in their places.
    for (const [place, tr] of built) if (next.get(place) !== tr) tr.remove();
    built = next;
    let at = body.firstChild;
    for (const tr of wanted) {
      if (tr === at) at = at.nextSibling;
      else body.insertBefore(tr, at);
    }
    while (at) {
      const after = at.nextSibling;
      at.remove();
      at = after;
    }
    body.style.paddingTop = `${first * height}px`;
  };
  const later = () => frames.later(render);
  addEventListener("scroll", later, { passive: true });
  addEventListener("resize", later);

  const rowOf = (el) => (el instanceof Element ? el.closest("tbody tr") : null);
  const placeOf = (tr) => Number(tr.getAttribute("aria-rowindex")) - 2;
  const focusRow = (place) => {
    if (state.shown.length === 0) return;
    focusPlace = Math.max(0, Math.min(state.shown.length - 1, place));
    const [from, seen] = visible();
    const height = rowHeight();
    const rowTop = body.getBoundingClientRect().top + focusPlace * height - from;
    // The header may stick under the map, which stays above the table on a narrow screen.
    const headBottom = table.tHead.getBoundingClientRect().bottom - from;
    const by = rowTop < headBottom ? rowTop - headBottom
      : rowTop + height > seen ? rowTop + height - seen : 0;
    if (by !== 0) scrollBy(0, by);
    render();
    const tr = built.get(focusPlace);
    if (tr) tr.focus({ preventScroll: true });
  };
  body.addEventListener("keydown", (e) => {
    const tr = rowOf(e.target);
    if (!tr) return;
    if (e.key === "Enter") {
      light(Number(tr.dataset.i), true);
      return;
    }
    const place = placeOf(tr);
    const page = Math.max(1, Math.floor(innerHeight / rowHeight()) - 2);
    const moves = { ArrowDown: place + 1, ArrowUp: place - 1, PageDown: place + page,
      PageUp: place - page, Home: 0, End: state.shown.length - 1 };
    if (!(e.key in moves)) return;
    e.preventDefault();
    focusRow(moves[e.key]);
  });
  body.addEventListener("mouseover", (e) => {
    const tr = rowOf(e.target);
    if (tr) light(Number(tr.dataset.i), false);
  });
  body.addEventListener("click", (e) => {
    const tr = rowOf(e.target);
    if (tr) light(Number(tr.dataset.i), true);
  });
  body.addEventListener("mouseleave", () => {
    const tr = rowOf(document.activeElement);
    light(tr ? Number(tr.dataset.i) : null, false);
  });
  body.addEventListener("focusin", (e) => {
    const tr = rowOf(e.target);
    if (!tr) return;
    focusPlace = placeOf(tr);
    light(Number(tr.dataset.i), false);
  });

  // The rows of the lit map marked, and no other.
  const showLit = (i) => {
    for (const tr of body.querySelectorAll("tr.lit")) tr.classList.remove("lit");
    if (i !== null) for (const tr of body.querySelectorAll(`tr[data-i="${i}"]`)) tr.classList.add("lit");
  };
  // The header and rows for new state.shown, in a new sort.
  const update = () => {
    heads.forEach((th, col) => {
      if (col === state.sort) th.setAttribute("aria-sort", state.descending ? "descending" : "ascending");
      else th.removeAttribute("aria-sort");
    });
    table.setAttribute("aria-rowcount", state.shown.length + 1);
    focusPlace = Math.min(focusPlace, Math.max(0, state.shown.length - 1));
    render();
  };

  return { render, update, showLit };
};

