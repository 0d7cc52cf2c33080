// Where the keys of the page go. They reach the program wherever the pointer
// was, unless a control of the page has the focus; a control that the
// pointer used gives the focus back. Shift-Tab leaves the screen for the
// page's controls (the program takes Tab). When the screen cannot take keys
// (the focus on a control, or outside the page) a notice over it says so.
//
// The system keyboard of a phone comes up for a focused text field, the
// typing field: what is typed there becomes keystrokes, and the field is
// emptied again.

import { ModifiersOf } from './run.js';

const kControls = 'button, select, input, textarea, a[href], [contenteditable]';
// Showing the notice waits this long, so that a control that gives the
// focus back at once does not make it flicker.
const kNoticeAfterMilliseconds = 250;

export class Keyboard {
  // send(key, code, modifiers): true when the program took the key.
  // taking(): whether a program runs that takes keys.
  constructor({ monitor, notice, typing, firstControl, send, taking }) {
    Object.assign(this, { monitor, notice, typing, firstControl, send, taking });
    this.typingWanted = false;  // the system keyboard asked for
    this.pointerFocused = null;  // a control that took the focus from a pointer
    this.noticeTimer = null;
    this.sent = '';  // what the typing field holds that went to the program

    document.addEventListener('keydown', (event) => this.OnKeyDown(event));
    document.addEventListener('pointerdown', (event) => {
      const control = this.ControlOf(event.target);
      this.pointerFocused = control;
    }, true);
    document.addEventListener('pointerup', (event) => {
      if (!this.ControlOf(event.target)) this.GiveFocusBack();
    });
    document.addEventListener('focusin', (event) => {
      if (this.pointerFocused !== event.target) this.pointerFocused = null;
      this.UpdateNotice();
    });
    document.addEventListener('focusout', () => this.UpdateNotice());
    window.addEventListener('focus', () => this.UpdateNotice());
    window.addEventListener('blur', () => this.UpdateNotice());
    notice.addEventListener('click', () => this.GiveFocusBack());
    typing.addEventListener('input', (event) => this.OnTyped(event));
    typing.addEventListener('compositionend', () => this.EmptyTyping());
    typing.addEventListener('blur', () => {
      if (this.typingWanted && !this.ControlOf(document.activeElement)) return;
      this.EmptyTyping();
    });
  }

  // The page control an element is (or is in), other than the typing field.
  ControlOf(element) {
    const control = element && element.closest ? element.closest(kControls) : null;
    return control === this.typing ? null : control;
  }

  // The focus back where keys reach the program: the typing field while the
  // system keyboard is wanted, else the screen.
  GiveFocusBack() {
    this.pointerFocused = null;
    if (this.typingWanted) this.typing.focus({ preventScroll: true });
    else this.monitor.focus({ preventScroll: true });
    this.UpdateNotice();
  }

  // The system keyboard on or off.
  WantTyping(on) {
    this.typingWanted = on;
    if (on) {
      this.typing.focus({ preventScroll: true });
    } else {
      this.typing.blur();
      this.monitor.focus({ preventScroll: true });
    }
  }

  OnKeyDown(event) {
    if (!this.taking() || event.defaultPrevented) return;
    const target = event.target;
    const control = this.ControlOf(target);
    if (event.key === 'Tab' && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
      if (control) return;  // among the controls, as the browser moves
      event.preventDefault();
      this.LeaveScreen();
      return;
    }
    if (control) {
      // A control the pointer used sends what follows to the screen; one
      // reached with Tab keeps its keys.
      if (control !== this.pointerFocused || event.key === 'Tab') return;
      this.GiveFocusBack();
    }
    if (target === this.typing) {
      // Characters come as the field's input (a phone's keyboard composes them).
      const character = [...event.key].length === 1;
      if (event.isComposing || event.key === 'Unidentified' || event.key === 'Process') return;
      if (character && !event.ctrlKey && !event.altKey && !event.metaKey) return;
    }
    if (event.isComposing) return;
    if (this.send(event.key, event.code, ModifiersOf(event))) event.preventDefault();
  }

  // Shift-Tab on the screen: the focus to the page's first control.
  LeaveScreen() {
    this.typingWanted = false;
    this.firstControl().focus();
  }

  OnTyped(event) {
    const value = this.typing.value;
    // What a composition (or a correction) wrote over is not taken back.
    const fresh = value.startsWith(this.sent) ? value.slice(this.sent.length) : '';
    for (const character of fresh) {
      if (character === '\n') this.send('Enter', 'Enter', 0);
      else this.send(character, '', 0);
    }
    this.sent = value;
    if (!event.isComposing) this.EmptyTyping();
  }

  EmptyTyping() {
    this.typing.value = '';
    this.sent = '';
  }

  // The notice over the screen, when a running program cannot get keys.
  UpdateNotice() {
    const active = document.activeElement;
    const blocked = this.taking() && (!document.hasFocus() || this.ControlOf(active) !== null);
    clearTimeout(this.noticeTimer);
    if (!blocked) {
      this.notice.hidden = true;
      return;
    }
    this.noticeTimer = setTimeout(() => {
      const stillActive = document.activeElement === active;
      if (stillActive && this.taking()) this.notice.hidden = false;
    }, kNoticeAfterMilliseconds);
  }
}
