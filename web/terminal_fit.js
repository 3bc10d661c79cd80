// The terminal's size where the page has room for it: a console's 80 columns and 24 rows where
// they fit. Narrower, the text keeps a size that can be read on a phone and lines that do not fit
// wrap, as on a terminal of that width; shorter, the rows are fewer, down to the menu and its
// prompt, so that the status line and the button stay in sight. On a touch screen (a coarse
// pointer: a phone, a tablet) the rows fill the height, so that more of a long output, as the
// working is, is in sight: the program does not depend on the count of rows.

const widest_columns = 80;
export const console_rows = 24;
const fewest_rows = 10;
const largest_font = 16;
const smallest_font = 12;  // the least that phones' browsers (and Lighthouse) take as legible

/// The terminal's font, named here so that its cell can be measured before the terminal exists.
export const font_family = "monospace";
/// The width of its cell, by device pixel ratio and font size (see cell_width).
const cell_widths = new Map();

/// The width of a cell at font size `size`, measured once for each device pixel ratio (a zoom)
/// and size, on the terminal's font: a probe of 100 cells. Measured at each size, as a browser
/// may round a character's width to whole pixels (WebKitGTK: 10 at 16 pixels, 7 at 12).
function cell_width(size) {
  const key = `${window.devicePixelRatio} ${size}`;
  if (!cell_widths.has(key)) {
    const probe = document.createElement("span");
    probe.style.font = `${size}px ${font_family}`;
    probe.style.position = "absolute";
    probe.style.visibility = "hidden";
    probe.textContent = "0".repeat(100);
    document.body.append(probe);
    cell_widths.set(key, probe.getBoundingClientRect().width / 100);
    probe.remove();
  }
  return cell_widths.get(key);
}

/// The font size and columns that fit the width of `box`, the terminal's element: 80 columns at
/// the largest font up to 16 pixels where they fit; on a narrower screen 12 pixels and the columns
/// that fit.
export function fitted_width(box) {
  const style = getComputedStyle(box);
  const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  let size = largest_font;
  while (size > smallest_font && widest_columns * cell_width(size) > width) --size;
  const cols = Math.max(1, Math.min(widest_columns, Math.floor(width / cell_width(size))));
  return { fontSize: size, cols };
}

/// Fits `terminal`, open in `box`, to the window: its font and columns to the width
/// (fitted_width), its rows those that leave the status line and the button above the window's
/// bottom edge, 24 at most but on a touch screen. What already fits is left alone, so that a fit
/// that changes nothing costs no drawing. Fitted twice: a fit that changes the page's height may
/// take the window's scroll bar away, or bring it, which changes the width that the second fits
/// (the second changes nothing otherwise).
export function fit(terminal, box) {
  fit_once(terminal, box);
  fit_once(terminal, box);
}

function fit_once(terminal, box) {
  const { fontSize, cols } = fitted_width(box);
  if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
  if (terminal.cols !== cols) terminal.resize(cols, terminal.rows);
  const screen = box.querySelector(".xterm-screen").getBoundingClientRect();
  const row_height = screen.height / terminal.rows;
  // Below the rows: the box's padding, the bar and the page's margin under it.
  const below = document.querySelector("main").getBoundingClientRect().bottom - screen.bottom;
  const room = window.innerHeight - (screen.top + window.scrollY) - below;
  const most = matchMedia("(pointer: coarse)").matches ? Infinity : console_rows;
  const rows = Math.max(fewest_rows, Math.min(most, Math.floor(room / row_height)));
  if (terminal.rows !== rows) terminal.resize(cols, rows);
}
