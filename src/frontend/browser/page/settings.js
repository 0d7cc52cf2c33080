// What the page remembers between visits, in local storage: the phosphor and
// whether the key bar is shown. A value stored that is not one of the choices
// is ignored. A browser that refuses the storage (a sandboxed frame, some
// private modes) gives the defaults, and the page says so once.

const kPrefix = 'vedigra.';

export class Settings {
  constructor() {
    try {
      this.storage = window.localStorage;
      this.storage.getItem(kPrefix + 'phosphor');
    } catch {
      this.storage = null;
    }
  }

  get refused() {
    return this.storage === null;
  }

  // The stored value of `name` if it is one of `choices`, else `fallback`.
  Get(name, choices, fallback) {
    let value = null;
    try {
      value = this.storage && this.storage.getItem(kPrefix + name);
    } catch {}
    return choices.includes(value) ? value : fallback;
  }

  Set(name, value) {
    try {
      if (this.storage) this.storage.setItem(kPrefix + name, value);
    } catch {}  // full, or refused since: the choice holds for this visit
  }
}
