// Downloads of the rows shown, made here: nothing is fetched.
const makeDownloads = (page, data, rows, state, exportText) => {
  const download = (name, type, text) => {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  };
  const baseName = data.name.replace(/\.[^.]*$/, "") || "maps";
  const unknown = exportText.unknownProperties(data.properties);
  if (unknown.length) {
    console.error(`The page cannot write the GeoJSON properties ${unknown.join(", ")}.`);
    page.geojson.disabled = true;
  }
  page.geojson.addEventListener("click", () => download(`${baseName}.geojson`, "application/geo+json",
    exportText.geojson(rows.maps, state.shown, data.properties)));
  page.csv.addEventListener("click", () => download(`${baseName}.csv`, "text/csv",
    exportText.csv(rows.maps, state.shown)));
};

