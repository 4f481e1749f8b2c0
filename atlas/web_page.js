"use strict";
// The catalogue page's behaviour: sorting by a header, the search, and rows and boxes pointing
// at each other. The page shows everything without it.
(() => {
  const table = document.getElementById("maps");
  const body = table.tBodies[0];
  const heads = Array.from(table.tHead.rows[0].cells);
  const rows = Array.from(body.rows);
  const svg = document.getElementById("coverage");
  const overlay = document.getElementById("lit");
  const search = document.getElementById("q");
  const shown = document.getElementById("shown");
  const total = rows.length;

  // A record's box and labels; a damaged index may list one record in several rows.
  const boxes = new Map();
  for (const g of svg.querySelectorAll("g[data-r]")) boxes.set(g.dataset.r, g);
  const labels = new Map();
  for (const t of svg.querySelectorAll("text[data-r]")) {
    if (!labels.has(t.dataset.r)) labels.set(t.dataset.r, []);
    labels.get(t.dataset.r).push(t);
  }

  // Sort keys are read from the cells when a column is first sorted, not all at start.
  const kTitleColumn = 3;
  const textColumns = new Set([2, 4]);
  const keys = new Map();
  const number = (text) => {
    if (text === "INF") return Infinity;
    if (text === "-INF") return -Infinity;
    return text === "" ? NaN : Number(text);
  };
  const keysOf = (col) => {
    if (!keys.has(col)) {
      keys.set(col, rows.map((tr) => {
        if (col === kTitleColumn) return Number(tr.dataset.t);
        const text = tr.cells[col].textContent;
        return textColumns.has(col) ? text : number(text);
      }));
    }
    return keys.get(col);
  };
  const compare = (a, b) => {
    if (a === b) return 0;
    if (typeof a === "number") {
      // Values that are no number (from a damaged index) go last.
      if (Number.isNaN(a)) return Number.isNaN(b) ? 0 : 1;
      if (Number.isNaN(b)) return -1;
    }
    return a < b ? -1 : 1;
  };
  const record = rows.map((tr) => Number(tr.dataset.r));

  let sorted = heads.findIndex((th) => th.getAttribute("aria-sort") === "ascending");
  let descending = false;
  const sortBy = (col) => {
    descending = col === sorted ? !descending : false;
    sorted = col;
    const k = keysOf(col);
    // Ties keep the stored order, then the page's own.
    const order = rows.map((_, i) => i);
    order.sort((a, b) => compare(k[a], k[b]) || record[a] - record[b] || a - b);
    if (descending) order.reverse();
    // Rows move while the body is out of the document: moved in place, every move would restyle
    // the rows after it (their stripes count them), and a long table would take seconds.
    const next = body.nextSibling;
    table.removeChild(body);
    for (const i of order) body.append(rows[i]);
    table.insertBefore(body, next);
    heads.forEach((th, i) => {
      if (i === col) th.setAttribute("aria-sort", descending ? "descending" : "ascending");
      else th.removeAttribute("aria-sort");
    });
  };
  heads.forEach((th, col) => th.querySelector("button").addEventListener("click", () => sortBy(col)));

  // The search: a title that holds the text (in any case), or a map number that starts with it.
  let titles = null;
  const filter = () => {
    const q = search.value.trim().toLowerCase();
    if (titles === null) titles = rows.map((tr) => tr.cells[kTitleColumn].textContent.toLowerCase());
    const seen = new Set();
    let n = 0;
    rows.forEach((tr, i) => {
      const match = q === "" || titles[i].includes(q) || tr.cells[0].textContent.startsWith(q);
      if (tr.hidden === match) tr.hidden = !match;
      if (match) {
        ++n;
        seen.add(tr.dataset.r);
      }
    });
    for (const [r, g] of boxes) {
      const off = !seen.has(r);
      // SVG elements have no hidden property: a class takes them off the map.
      if (g.classList.contains("off") !== off) {
        g.classList.toggle("off", off);
        for (const t of labels.get(r) || []) t.classList.toggle("off", off);
      }
    }
    shown.textContent = `${n} of ${total} maps`;
    if (lit !== null && !seen.has(lit)) light(null);
  };
  search.addEventListener("input", filter);

  // One box lit at a time, drawn again on top of the others so that it is never hidden.
  let lit = null;
  const light = (r) => {
    if (r === lit) return;
    if (lit !== null && boxes.has(lit)) boxes.get(lit).classList.remove("hl");
    overlay.replaceChildren();
    lit = r;
    const g = r === null ? undefined : boxes.get(r);
    if (!g || g.classList.contains("off")) return;
    g.classList.add("hl");
    const copy = document.createElementNS(g.namespaceURI, "g");
    copy.setAttribute("class", g.getAttribute("class"));
    for (const rect of g.querySelectorAll("rect")) copy.append(rect.cloneNode(false));
    overlay.append(copy);
  };
  const rowOf = (el) => (el instanceof Element ? el.closest("tbody tr") : null);
  body.addEventListener("mouseover", (e) => {
    const tr = rowOf(e.target);
    if (tr) light(tr.dataset.r);
  });
  body.addEventListener("mouseleave", () => {
    const tr = rowOf(document.activeElement);
    light(tr ? tr.dataset.r : null);
  });

  // The rows take the focus one at a time: Tab reaches the table once, the arrows move in it.
  let current = rows[0];
  if (current) current.tabIndex = 0;
  const focusRow = (tr) => {
    if (!tr) return;
    if (current && current !== tr) current.removeAttribute("tabindex");
    current = tr;
    tr.tabIndex = 0;
    tr.focus({ preventScroll: true });
    tr.scrollIntoView({ block: "nearest" });
  };
  body.addEventListener("focusin", (e) => {
    const tr = rowOf(e.target);
    if (tr) light(tr.dataset.r);
  });
  const step = (tr, forward, count) => {
    let last = tr;
    for (let at = tr; at && count > 0; ) {
      at = forward ? at.nextElementSibling : at.previousElementSibling;
      if (at && !at.hidden) {
        last = at;
        --count;
      }
    }
    return last;
  };
  const visibleEnd = (forward) => {
    let at = forward ? body.lastElementChild : body.firstElementChild;
    while (at && at.hidden) at = forward ? at.previousElementSibling : at.nextElementSibling;
    return at;
  };
  body.addEventListener("keydown", (e) => {
    const tr = rowOf(e.target);
    if (!tr) return;
    const moves = {
      ArrowDown: () => step(tr, true, 1),
      ArrowUp: () => step(tr, false, 1),
      PageDown: () => step(tr, true, 20),
      PageUp: () => step(tr, false, 20),
      Home: () => visibleEnd(false),
      End: () => visibleEnd(true),
    };
    if (!(e.key in moves)) return;
    e.preventDefault();
    focusRow(moves[e.key]());
  });

  // A box chosen on the map: its row scrolled into view, marked and focused.
  let chosen = null;
  const choose = (g) => {
    const tr = rows.find((row) => row.dataset.r === g.dataset.r && !row.hidden);
    if (!tr) return;
    if (chosen) chosen.classList.remove("sel");
    chosen = tr;
    tr.classList.add("sel");
    tr.scrollIntoView({ block: "center" });
    focusRow(tr);
  };
  const boxOf = (el) => (el instanceof Element ? el.closest("g[data-r]") : null);
  svg.addEventListener("click", (e) => {
    const g = boxOf(e.target);
    if (g) choose(g);
  });
  svg.addEventListener("keydown", (e) => {
    const g = boxOf(e.target);
    if (!g || (e.key !== "Enter" && e.key !== " ")) return;
    e.preventDefault();
    choose(g);
  });
  svg.addEventListener("focusin", (e) => {
    const g = boxOf(e.target);
    if (g) light(g.dataset.r);
  });

  document.getElementById("tools").hidden = false;
  if (search.value !== "") filter();
  document.documentElement.dataset.ready = "";
  performance.mark("ktx-ready");
})();
