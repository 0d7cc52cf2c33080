// One run of the program: a fresh instance of the module (vedigra-web.js) on
// the compiled WebAssembly and the samples that the loader kept, and the
// page's side of the module's wait points (Module.page: show, nextKey,
// refresh, tone, beep, ended). The texts the page hands the module are written
// into its buffers (vedigra-web's main.cpp) and the export called directly:
// emscripten's ccall would put them on the stack, which a sleeping program
// restores only when it next wakes.

const kKeyText = 0, kCodeText = 1, kTrapText = 2;
const kTextBytes = 128;

// The modifier bits of vedigra_key_down (browser_keys.h).
export const kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8;
export const ModifiersOf = (event) =>
  (event.shiftKey ? kShift : 0) | (event.ctrlKey ? kCtrl : 0) | (event.altKey ? kAlt : 0) | (event.metaKey ? kMeta : 0);

// A stack overflow of the module is a RangeError of JavaScript's.
const IsTrap = (error) =>
  error instanceof WebAssembly.RuntimeError || (error instanceof RangeError && /call stack/.test(error.message));

export class Run {
  // program: what LoadProgram gave. show(...) takes each new picture (Screen's
  // Show), speaker the tones. beforeStart(module) runs before the
  // program's main, its file system ready; onReady(run) once keys can come;
  // onEnded(run) when the program has ended; onFailure(line) when the module
  // cannot start.
  constructor(program, { show, speaker, beforeStart, onReady, onEnded, onFailure }) {
    this.running = true;
    this.ready = false;
    this.exitCode = null;
    this.lastWords = '';
    this.wake = null;  // resolves the wait for a key in progress
    this.onEnded = onEnded;
    this.speaker = speaker;
    this.module = {
      page: {
        show,
        nextKey: () => this.NextKey(),
        refresh: (deadline) => this.Refresh(deadline),
        tone: (hertz) => speaker.Tone(hertz),
        beep: () => speaker.Beep(),
        ended: (exitCode, lastWords) => this.End(exitCode, lastWords),
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(program.wasmModule, imports).then(
          (instance) => receive(instance, program.wasmModule),
          (error) => {
            this.running = false;
            onFailure(`Il programma non si avvia in questo browser: ${error.message}`);
          });
        return {};
      },
      getPreloadedPackage: () => program.data.slice(0),
      preRun: [() => beforeStart(this.module)],
      onRuntimeInitialized: () => {
        this.ready = true;
        onReady(this);
      },
    };
    program.createModule(this.module);
  }

  get taking() {
    return this.ready && this.running;
  }

  // A key for the program: a keydown event's key and code, or the same named
  // by one of the page's own keys. True when the program takes it.
  Key(key, code, modifiers) {
    if (!this.taking) return false;
    this.Write(kKeyText, key);
    this.Write(kCodeText, code);
    if (!this.module._vedigra_key_down(modifiers)) return false;
    if (this.wake) {
      const resolve = this.wake;
      this.wake = null;
      resolve();
    }
    return true;
  }

  Write(which, text) {
    this.module.stringToUTF8(text, this.module._vedigra_page_text(which), kTextBytes);
  }

  NextKey() {
    return new Promise((resolve) => {
      this.wake = resolve;
    });
  }

  // The monitor's next refresh, as the browser's frames see it.
  Refresh(deadline) {
    return new Promise((resolve) => {
      const step = () => {
        if (!this.running) return;
        if (performance.now() >= deadline - 1) resolve();
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
  }

  End(exitCode, lastWords) {
    this.running = false;
    this.wake = null;
    this.exitCode = exitCode;
    this.speaker.Tone(0);
    this.lastWords = lastWords;
    this.onEnded(this);
  }

  // An error that reached the page: a trap of the module ends the run as a
  // run-time error of the program. False for any other error.
  OnTrap(error) {
    if (!IsTrap(error) || !this.running) return false;
    this.running = false;
    this.wake = null;
    try {
      this.Write(kTrapText, String(error.message));
      this.module._vedigra_end_after_trap();
    } catch (again) {
      this.End(1, new TextEncoder().encode(String(again)));
    }
    return true;
  }
}
