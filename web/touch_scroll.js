// Scrolling the terminal by touch. xterm.js 6.0 scrolls by the wheel alone: a finger's swipe on
// the rows, or its drag of the scroll bar, moves nothing (its touch scrolling comes back only in
// releases after 6.0, none of them stable yet). The page scrolls by xterm's public calls
// instead, a row for each row's height that the finger moves, and keeps the swipe from going on
// to the page: no pull-to-refresh at the top, no navigation by a sideways swipe.

/// Scrolls `terminal`, open in `box`, as one finger swipes on it or drags its scroll bar's
/// slider: the rows follow the finger, the slider goes with it. Two fingers (a pinch) are the
/// browser's, and so is a long press, which selects text and cancels the touch.
export function scroll_by_touch(terminal, box) {
  box.addEventListener("touchstart", (event) => {
    if (event.touches.length !== 1) return;
    const buffer = terminal.buffer.active;
    const slider = event.target.closest(".scrollbar.vertical");
    // How far the terminal scrolls for a pixel that the finger moves: the slider's track stands
    // for the whole buffer; on the rows, a row's height is a row, the other way.
    const rows_per_pixel = slider !== null
      ? buffer.length / slider.getBoundingClientRect().height
      : -terminal.rows / box.querySelector(".xterm-screen").getBoundingClientRect().height;
    let last_y = event.touches[0].clientY;
    let unscrolled = 0;  // the rows that the finger has moved and the terminal not yet scrolled
    const move = (moved) => {
      if (moved.touches.length !== 1) return;
      // Not the page's: it neither scrolls, nor refreshes, nor goes back.
      if (moved.cancelable) moved.preventDefault();
      const y = moved.touches[0].clientY;
      unscrolled += (y - last_y) * rows_per_pixel;
      last_y = y;
      const rows = Math.trunc(unscrolled);
      if (rows === 0) return;
      unscrolled -= rows;
      terminal.scrollLines(rows);
    };
    // A touch's events all go to the element that it started on, which xterm.js takes out of the
    // document as it draws the rows scrolled: they are listened for there.
    const target = event.target;
    const end = () => {
      target.removeEventListener("touchmove", move);
      target.removeEventListener("touchend", end);
      target.removeEventListener("touchcancel", end);
    };
    target.addEventListener("touchmove", move, { passive: false });
    target.addEventListener("touchend", end);
    target.addEventListener("touchcancel", end);
  }, { capture: true, passive: true });
}
