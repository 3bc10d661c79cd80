// A yes-or-no choice of the student's, kept in the browser's storage for the next visit. The
// storage may be missing or refuse, and any of its calls may throw: on a page opened from disk
// in some browsers, in a private window, with storage turned off, or full. The choice then holds
// for the visit only, and the next one starts from off.

/// The page's storage, or whatever the browser throws instead of giving it.
const page_storage = () => globalThis.localStorage;

/// Whether the choice `key` was left on; false where it was never made or cannot be read.
export function remembered_choice(key, storage = page_storage) {
  try {
    return storage()?.getItem(key) === "1";
  } catch {
    return false;
  }
}

/// Keeps the choice `key` as `on` for the next visit, where the storage takes it.
export function remember_choice(key, on, storage = page_storage) {
  try {
    storage().setItem(key, on ? "1" : "0");
  } catch {
    // kept for this visit only, by the page's control
  }
}
