// The map given the whole window and back, by its button or Esc, the rest of the page inert
// meanwhile; and the table's header kept under the map where the map stays above the table.
const makeFullWindow = (page) => {
  const root = document.documentElement;
  const isFull = () => root.classList.contains("full-window");
  let scrolled = 0;  // where the page was, to be there again when the map gives the window back
  const set = (full) => {
    if (full) scrolled = scrollY;
    root.classList.toggle("full-window", full);
    if (!full) scrollTo(0, scrolled);
    page.button.setAttribute("aria-pressed", String(full));
    for (const el of page.outside) el.inert = full;
    // The focus stays where it was in the map; lost, it comes back to the button.
    if (!page.map.contains(document.activeElement)) page.button.focus();
  };
  page.button.addEventListener("click", () => set(!isFull()));
  // Esc leaves the full window before the map takes it, so that no spot is lost to it.
  addEventListener("keydown", (e) => {
    if (e.key !== "Escape" || !isFull()) return;
    e.preventDefault();
    e.stopPropagation();
    set(false);
  }, true);
  new ResizeObserver(() => root.style.setProperty("--map-height", `${page.map.offsetHeight}px`))
    .observe(page.map);
};
