// Scrolling the terminal by touch. xterm.js 6.0 scrolls by the wheel alone: a finger's swipe on
// the rows, or its drag of the scroll bar, moves nothing (its touch scrolling comes back only in
// releases after 6.0, none of them stable yet). The page scrolls by xterm's public calls
// instead, a row for each row's height that the finger moves, and keeps the swipe from going on
// to the page: no pull-to-refresh at the top, no navigation by a sideways swipe.

/// Scrolls `terminal`, open in `box`, as one finger swipes on it or drags its scroll bar's
/// slider: the rows follow the finger, the slider goes with it. Two fingers (a pinch) are the
/// browser's, and so is a long press, which selects text and cancels the touch.
export function scroll_by_touch(terminal, box) {
  let last_y = null;  // where the finger was, while one swipes
  let rows_per_pixel = 0;  // how far the terminal scrolls for a pixel that the finger moves
  let unscrolled = 0;  // the rows that the finger has moved and the terminal not yet scrolled
  box.addEventListener("touchstart", (event) => {
    last_y = null;
    if (event.touches.length !== 1) return;
    const buffer = terminal.buffer.active;
    const slider = event.target.closest(".scrollbar.vertical");
    if (slider !== null) {
      // The slider's track stands for the whole buffer, the slider for the screen in it.
      rows_per_pixel = buffer.length / slider.getBoundingClientRect().height;
    } else {
      const screen = box.querySelector(".xterm-screen").getBoundingClientRect();
      rows_per_pixel = -terminal.rows / screen.height;
    }
    last_y = event.touches[0].clientY;
    unscrolled = 0;
  }, { passive: true });
  box.addEventListener("touchmove", (event) => {
    if (last_y === null || event.touches.length !== 1) return;
    // Not the page's: it neither scrolls, nor refreshes, nor goes back.
    event.preventDefault();
    const y = event.touches[0].clientY;
    unscrolled += (y - last_y) * rows_per_pixel;
    last_y = y;
    const rows = Math.trunc(unscrolled);
    if (rows === 0) return;
    unscrolled -= rows;
    terminal.scrollLines(rows);
  }, { passive: false });
  for (const type of ["touchend", "touchcancel"]) {
    box.addEventListener(type, () => {
      last_y = null;
    }, { passive: true });
  }
}
