// The base map under the boxes: the world's land, and where the catalogue lies a finer level
// with its borders, each a path in degrees (y = -lat) drawn through the view's transform.
const makeBaseMap = (land) => {
  // Rings or lines of a point count and then the points, the first in steps and the rest as
  // differences, or with `absolute` every point in steps.
  const pathOf = (shapes, steps, closed, absolute) => {
    const path = new Path2D();
    for (let k = 0; k < shapes.length;) {
      const n = shapes[k++];
      let x = 0, y = 0;
      for (let p = 0; p < n; ++p, k += 2) {
        x = absolute ? shapes[k] : x + shapes[k];
        y = absolute ? shapes[k + 1] : y + shapes[k + 1];
        if (p === 0) path.moveTo(x / steps, -y / steps);
        else path.lineTo(x / steps, -y / steps);
      }
      if (closed) path.closePath();
    }
    return path;
  };
  const world = pathOf(land.world, 10, true, true);
  const detail = land.box ? pathOf(land.detail, land.steps, true, false) : null;
  const borders = pathOf(land.borders, land.steps, false, false);
  const box = land.box;  // west, south, east, north

  const landStyle = (ctx, s, path) => {
    ctx.fillStyle = "#f3f0e4";
    ctx.fill(path);
    ctx.strokeStyle = "#a9a38f";
    ctx.lineWidth = 0.8 / s;
    ctx.stroke(path);
  };
  // Inside the world's clip, in the view's transform at s pixels a degree.
  const draw = (ctx, s) => {
    if (!box) {
      landStyle(ctx, s, world);
    } else {
      const inBox = () => ctx.rect(box[0], -box[3], box[2] - box[0], box[3] - box[1]);
      ctx.save();
      ctx.beginPath();
      ctx.rect(-180, -90, 360, 180);
      inBox();
      ctx.clip("evenodd");
      landStyle(ctx, s, world);
      ctx.restore();
      ctx.save();
      ctx.beginPath();
      inBox();
      ctx.clip();
      landStyle(ctx, s, detail);
    }
    ctx.strokeStyle = "#a87896";
    ctx.lineWidth = 1 / s;
    ctx.lineJoin = "round";
    ctx.stroke(borders);
    if (box) ctx.restore();
  };
  return { draw };
};
