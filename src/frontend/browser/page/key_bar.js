// The key bar: the program's keys as buttons under the screen, for a phone or
// a tablet (shown where the pointer is coarse, and by the Tasti button on any
// device). Each is named as the program's screens name it (Esc, Invio,
// Alt-S) or as an Italian keyboard labels it. A key held repeats as a PC
// keyboard's does. The drive key offers A: to L: (Ctrl-A to Ctrl-L), and the
// keyboard key brings up the system keyboard for letters.

import { kAlt, kCtrl } from './run.js';

// A PC keyboard's typematic defaults: half a second, then 10.9 a second.
const kRepeatDelayMilliseconds = 500;
const kRepeatEveryMilliseconds = 92;

// Each key: its text, its accessible name where the text alone would not
// say it, the key it sends (a keydown event's key, code and modifiers) and
// its place in the bar's grid (vedigra.css).
const kKeys = [
  { text: 'Esc', key: 'Escape', code: 'Escape', area: 'esc' },
  { text: 'Alt-S', name: 'Alt-S, parametri immagine', key: 's', code: 'KeyS', modifiers: kAlt, area: 'alts' },
  { text: 'Alt-D', name: 'Alt-D, parametri di partenza', key: 'd', code: 'KeyD', modifiers: kAlt, area: 'altd' },
  { text: 'Alt-V', name: 'Alt-V, suono', key: 'v', code: 'KeyV', modifiers: kAlt, area: 'altv' },
  { text: 'Inizio', key: 'Home', code: 'Home', area: 'home' },
  { text: 'Fine', key: 'End', code: 'End', area: 'end' },
  { text: 'Pag↑', name: 'Pagina su', key: 'PageUp', code: 'PageUp', area: 'pgup' },
  { text: 'Pag↓', name: 'Pagina giù', key: 'PageDown', code: 'PageDown', area: 'pgdn' },
  { text: '↑', name: 'Cursore su', key: 'ArrowUp', code: 'ArrowUp', area: 'up' },
  { text: '↓', name: 'Cursore giù', key: 'ArrowDown', code: 'ArrowDown', area: 'down' },
  { text: '←', name: 'Cursore a sinistra', key: 'ArrowLeft', code: 'ArrowLeft', area: 'left' },
  { text: '→', name: 'Cursore a destra', key: 'ArrowRight', code: 'ArrowRight', area: 'right' },
  { text: 'Invio', key: 'Enter', code: 'Enter', area: 'enter' },
];
const kDrives = 'ABCDEFGHIJKL';

export class KeyBar {
  // send(key, code, modifiers); keyboard: the page's Keyboard (its system keyboard).
  constructor({ bar, send, keyboard }) {
    this.bar = bar;
    this.send = send;
    this.keyboard = keyboard;
    this.repeat = null;
    for (const key of kKeys) this.Add(this.Button(key.text, key.name, key.area), () => send(key.key, key.code, key.modifiers || 0), true);

    this.driveButton = this.Button('Unità', 'Unità: Ctrl-A … Ctrl-L', 'drive');
    this.driveButton.setAttribute('aria-haspopup', 'true');
    this.driveButton.setAttribute('aria-expanded', 'false');
    this.drives = document.createElement('div');
    this.drives.id = 'drives';
    this.drives.setAttribute('role', 'group');
    this.drives.setAttribute('aria-label', 'Unità');
    this.drives.hidden = true;
    for (const letter of kDrives) {
      const drive = this.Button(`${letter}:`, `Ctrl-${letter}, unità ${letter}:`);
      this.Add(drive, () => {
        this.ShowDrives(false);
        send(letter.toLowerCase(), `Key${letter}`, kCtrl);
      }, false);
      this.drives.append(drive);
    }
    bar.append(this.drives);
    this.Add(this.driveButton, () => this.ShowDrives(this.drives.hidden), false);
    // A touch anywhere else closes the drives.
    document.addEventListener('pointerdown', (event) => {
      if (!this.drives.hidden && !this.drives.contains(event.target) && event.target !== this.driveButton) this.ShowDrives(false);
    }, true);

    this.typingButton = this.Button('⌨', 'Tastiera del sistema, per le lettere', 'typing');
    this.typingButton.setAttribute('aria-pressed', 'false');
    // Focusing a text field brings up a phone's keyboard only in the click
    // of a user's touch. The key is pressed while the field has the focus
    // (a control used meanwhile gives it back to the field).
    this.typingButton.addEventListener('click', () => keyboard.WantTyping(document.activeElement !== keyboard.typing));
    this.typingButton.addEventListener('pointerdown', (event) => event.preventDefault());
    for (const [change, pressed] of [['focus', 'true'], ['blur', 'false']])
      keyboard.typing.addEventListener(change, () => this.typingButton.setAttribute('aria-pressed', pressed));
  }

  Button(text, name, area) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = text;
    if (name) button.setAttribute('aria-label', name);
    if (area) {
      button.style.gridArea = area;
      this.bar.append(button);
    }
    return button;
  }

  // A press of the pointer acts at once (and repeats while held when
  // `repeats`); the keyboard's Enter or Space on a focused key acts once.
  Add(button, act, repeats) {
    button.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      event.preventDefault();  // the focus stays where keys go
      button.setPointerCapture(event.pointerId);
      this.StopRepeat();
      act();
      if (repeats) {
        this.repeat = setTimeout(() => {
          this.repeat = setInterval(act, kRepeatEveryMilliseconds);
        }, kRepeatDelayMilliseconds);
      }
    });
    for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(end, () => this.StopRepeat());
    button.addEventListener('click', (event) => {
      if (event.detail !== 0) return;  // the pointer's press acted already
      act();
      this.keyboard.GiveFocusBack();
    });
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  StopRepeat() {
    clearTimeout(this.repeat);
    clearInterval(this.repeat);
    this.repeat = null;
  }

  ShowDrives(on) {
    this.drives.hidden = !on;
    this.driveButton.setAttribute('aria-expanded', String(on));
  }
}
