// The search box as a place finder: beside filtering the titles, it offers the point that its
// text reads as and the places of that name, and the one chosen (a click, or the arrows and
// Enter) goes to the map.
const makeFinder = (page, places, { goTo }) => {
  const kOffered = 8;
  const { search, found } = page;
  let offers = [], active = -1;
  const optionId = (k) => `found-${k}`;
  const setActive = (k) => {
    active = k;
    for (const [n, li] of [...found.children].entries()) li.setAttribute("aria-selected", String(n === k));
    if (k < 0) search.removeAttribute("aria-activedescendant");
    else search.setAttribute("aria-activedescendant", optionId(k));
  };
  const close = () => {
    offers = [];
    found.replaceChildren();
    found.hidden = true;
    search.setAttribute("aria-expanded", "false");
    setActive(-1);
  };
  // What the text offers: the point it reads as, else the places it names.
  const offersFor = (q) => {
    const point = q.trim() === "" ? null : places.pointOf(q);
    if (point) return [{ label: places.sayPoint(point), lat: point.lat, lon: point.lon }];
    // Each with its country, which tells homonyms apart.
    return places.find(q, kOffered).map((p) => ({ label: `${p.name}, ${p.country}`, lat: p.lat,
      lon: p.lon, place: true }));
  };
  const offer = () => {
    offers = offersFor(search.value);
    if (offers.length === 0) return close();
    found.replaceChildren(...offers.map((o, k) => {
      const li = document.createElement("li");
      li.id = optionId(k);
      li.setAttribute("role", "option");
      li.textContent = o.label;
      // Chosen on the press, before the box loses its focus and closes the list.
      li.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        choose(k);
      });
      return li;
    }));
    found.hidden = false;
    search.setAttribute("aria-expanded", "true");
    setActive(-1);
  };
  const choose = (k) => {
    const o = offers[k];
    close();
    if (o) goTo(o.place ? { lon: o.lon, lat: o.lat, name: o.label } : { lon: o.lon, lat: o.lat });
  };
  search.addEventListener("input", offer);
  search.addEventListener("blur", close);
  search.addEventListener("keydown", (e) => {
    if (e.key === "ArrowDown" || e.key === "ArrowUp") {
      if (offers.length === 0) offer();
      if (offers.length === 0) return;
      // The box itself is the step past either end.
      const next = active + (e.key === "ArrowDown" ? 1 : -1);
      setActive(next >= offers.length ? -1 : next < -1 ? offers.length - 1 : next);
    } else if (e.key === "Enter") {
      if (offers.length === 0) return;
      choose(Math.max(0, active));
    } else if (e.key === "Escape" && offers.length > 0) {
      close();
    } else {
      return;
    }
    e.preventDefault();
  });
  return { close };
};
