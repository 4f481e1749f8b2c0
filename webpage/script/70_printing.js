// Printing: every row shown is built for the paper, and let go after it.
const makePrinting = (button, state, table) => {
  const printing = (on) => () => {
    state.printing = on;
    table.render();
  };
  addEventListener("beforeprint", printing(true));
  addEventListener("afterprint", printing(false));
  button.addEventListener("click", () => print());
};

