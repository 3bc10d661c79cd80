// The screen readers' copy of the terminal's rows, which xterm.js writes in its screen-reader
// mode: read as spoken.js says them, with the terminal's own live region silenced (the page says
// the output in its own), and keys pressed on a row typed in the terminal. It reaches into
// members of xterm.js 6, pinned by package-lock.json.

import { asked_after, spoken_columns, spoken_row } from "./spoken.js";

/// Has screen readers read the rows of `terminal`, open in `box`, as spoken_row says them, and
/// leaves the output to the page's live region. xterm.js writes the text of its rows for screen
/// readers, which the observer rewrites before the browser shows them to any (a microtask, before
/// the accessibility tree is updated); with the row's text, xterm's own record of the column of
/// each character, for a selection made by a screen reader, and the row's width are made to match.
/// The rows are read in order, as a practice verdict's row is said in the base that the question
/// above it asked for.
export function speak_as_shown(terminal, box) {
  const manager = terminal._core._accessibilityManager.value;
  const rows = box.querySelector(".xterm-accessibility-tree");
  box.querySelector(".live-region").setAttribute("aria-hidden", "true");
  new MutationObserver(() => {
    let asked;
    for (const row of rows.children) {
      const shown = row.textContent;
      const above = asked;
      asked = asked_after(shown, asked);
      const said = spoken_row(shown, above);
      if (said === shown) continue;
      const columns = manager._rowColumns.get(row);
      row.textContent = said;
      if (columns) manager._rowColumns.set(row, spoken_columns(shown, columns, above));
      manager._alignRowWidth(row);
    }
  }).observe(rows, { childList: true, subtree: true, characterData: true });
}

/// Keeps the rows of the screen readers' copy of the screen from announcing a click that they do
/// not have. Chromium gives a focusable element (xterm.js makes each row focusable) the action
/// "click ancestor" where an element around it listens for the mouse's buttons, as xterm's own
/// element does, and Orca says it as "clickable" after every row read in browse mode. The rows'
/// list is made, for screen readers alone, the child of an element of its own beside xterm's
/// (aria-owns), which listens for nothing; in the document it stays where xterm.js keeps it.
export function rows_apart_from_clicks(box) {
  const rows = box.querySelector(".xterm-accessibility-tree");
  rows.id = "terminal-rows";
  const owner = document.createElement("div");
  owner.setAttribute("aria-owns", rows.id);
  box.prepend(owner);
}

/// Types in `terminal` (open in `box`) a key pressed on a row of the screen readers' copy of the
/// screen, and gives the terminal the focus back: a screen reader's browse mode leaves the focus
/// on the last row that it read, and a student who goes back to focus mode types on. Keys with a
/// modifier, and those that type nothing, only move on.
export function keys_from_rows(terminal, box) {
  const typed = { Enter: "\r", Backspace: "\x7f" };
  box.querySelector(".xterm-accessibility-tree").addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const data = typed[event.key] ?? ([...event.key].length === 1 ? event.key : null);
    if (data === null) return;
    event.preventDefault();
    terminal.focus();
    terminal.input(data);
  });
}
