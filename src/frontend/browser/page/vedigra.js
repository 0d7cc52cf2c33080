// The page around the viewer: its canvas, its keys, its files, its sound.
// Everything the PC does is in the WebAssembly module (src/frontend/browser);
// this is Module.page, the side of the page it calls at its wait points.
'use strict';

(() => {
  const monitor = document.getElementById('monitor');
  const canvases = { text: document.getElementById('text'), graphics: document.getElementById('graphics') };
  const endedBox = document.getElementById('ended');
  const status = document.getElementById('status');
  const phosphorChoice = document.getElementById('phosphor');

  // The kinds of picture, as in platform/monitor.h.
  const kDark = 0, kText = 1, kGraphics = 2;
  const kDriveA = '/a';
  // What each byte shows on the screen (code page 437, the control bytes as pictures).
  const kCp437 =
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂" +
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
  const Cp437Text = (bytes) => Array.from(bytes, (byte) => kCp437[byte]).join('');

  // ---- The screen: pixel bytes (raster.h) in the phosphor's colours. ----

  const kPhosphors = { white: [235, 235, 225], green: [60, 255, 110], amber: [255, 176, 0] };
  const kLevelShares = [0, 0.4, 0.72, 1];  // black, dim, normal, intense
  const kCursorBit = 0x10;
  const kBlinkMilliseconds = 160;  // the cursor turns every 8 frames, characters every 16

  let phosphor = localStorage.getItem('vedigra.phosphor');
  if (!(phosphor in kPhosphors)) phosphor = 'green';
  phosphorChoice.value = phosphor;

  // For each blink phase, the colour of each pixel byte.
  let colours = [];
  function MakeColours() {
    const rgb = kPhosphors[phosphor];
    const colourOf = (level) => {
      const [r, g, b] = rgb.map((c) => Math.round(c * kLevelShares[level]));
      return (0xff000000 | (b << 16) | (g << 8) | r) >>> 0;
    };
    colours = [0, 1, 2, 3].map((phase) => {
      const charactersOn = (phase & 2) === 0, cursorOn = (phase & 1) === 0;
      const table = new Uint32Array(32);
      for (let pixel = 0; pixel < 32; ++pixel) {
        let level = charactersOn ? pixel & 3 : (pixel >> 2) & 3;
        if (cursorOn && (pixel & kCursorBit)) level = 2;
        table[pixel] = colourOf(level);
      }
      return table;
    });
  }
  MakeColours();

  let shown = null;  // { kind, pixels, width, height, blinks }
  let blinkPhase = 0;
  let blinkTimer = null;

  function Paint() {
    if (!shown) return;
    const canvas = shown.kind === kGraphics ? canvases.graphics : canvases.text;
    canvases.graphics.hidden = shown.kind !== kGraphics;
    canvases.text.hidden = shown.kind === kGraphics;
    if (canvas.width !== shown.width) canvas.width = shown.width;
    if (canvas.height !== shown.height) canvas.height = shown.height;
    const context = canvas.getContext('2d');
    const image = context.createImageData(shown.width, shown.height);
    const out = new Uint32Array(image.data.buffer);
    const table = colours[shown.blinks ? blinkPhase : 0];
    const pixels = shown.pixels;
    for (let i = 0; i < pixels.length; ++i) out[i] = table[pixels[i]];
    context.putImageData(image, 0, 0);
  }

  function Blink() {
    blinkPhase = (blinkPhase + 1) & 3;
    Paint();
  }

  phosphorChoice.addEventListener('change', () => {
    phosphor = phosphorChoice.value;
    localStorage.setItem('vedigra.phosphor', phosphor);
    MakeColours();
    Paint();
    monitor.focus();
  });

  // ---- Waiting: a key, or the next refresh. ----

  let wake = null;        // resolves the wait in progress
  let wakeOnKey = false;  // whether a key ends it
  let keyPending = false;

  function WakeForKey() {
    keyPending = true;
    if (wake && wakeOnKey) {
      const resolve = wake;
      wake = null;
      resolve();
    }
  }

  // ---- Sound: the speaker's square wave, once a key has let the page sound. ----

  let audio = null;
  let oscillator = null;
  function Tone(hertz) {
    if (oscillator) {
      oscillator.stop();
      oscillator = null;
    }
    if (!audio || hertz <= 0) return;
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = hertz;
    const gain = audio.createGain();
    gain.gain.value = 0.08;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
  }

  // ---- What the page measures and tests read. ----

  const vedigra = {
    ready: false, running: false, enterAt: null, firstFrameMs: null, exitCode: null,
    cp437Text: Cp437Text,
    // The kind and size of the picture shown: 'dark', 'text' or 'graphics'.
    shown: () => shown && { kind: ['dark', 'text', 'graphics'][shown.kind], width: shown.width, height: shown.height },
  };
  window.vedigra = vedigra;

  const page = {
    show(kind, pixels, width, height, blinks) {
      const enteringGraphics = kind === kGraphics && (!shown || shown.kind !== kGraphics);
      shown = { kind, pixels: pixels.slice(), width, height, blinks };
      Paint();
      if (blinks && !blinkTimer) blinkTimer = setInterval(Blink, kBlinkMilliseconds);
      if (!blinks && blinkTimer) {
        clearInterval(blinkTimer);
        blinkTimer = null;
      }
      if (enteringGraphics && vedigra.enterAt !== null) {
        vedigra.firstFrameMs = performance.now() - vedigra.enterAt;
        console.log(`first frame ${vedigra.firstFrameMs.toFixed(1)} ms after Enter`);
      }
    },
    nextKey() {
      return new Promise((resolve) => {
        keyPending = false;
        wake = resolve;
        wakeOnKey = true;
      });
    },
    refresh(deadline, orKey) {
      return new Promise((resolve) => {
        if (orKey && keyPending) {
          keyPending = false;
          resolve();
          return;
        }
        keyPending = false;
        wake = resolve;
        wakeOnKey = orKey;
        const step = () => {
          if (wake !== resolve) return;  // a key ended the wait
          if (performance.now() >= deadline - 1) {
            wake = null;
            resolve();
          } else {
            requestAnimationFrame(step);
          }
        };
        requestAnimationFrame(step);
      });
    },
    tone: Tone,
    ended(exitCode, lastWords) {
      vedigra.running = false;
      vedigra.exitCode = exitCode;
      Tone(0);
      // Written as a console writes them: CR LF ends a line.
      const words = Cp437Text(lastWords.filter((byte) => byte !== 0x0d))
        .split(kCp437[0x0a]).join('\n').trim();
      document.getElementById('last-words').textContent = words;
      document.getElementById('ended-why').textContent =
        exitCode === 0 ? 'Vedigra è terminato.' : `Vedigra è terminato con il codice ${exitCode}.`;
      endedBox.hidden = false;
      document.getElementById('restart').focus();
    },
  };

  // ---- Texts for the module: written into its buffers (vedigra-web's main.cpp). ----

  const kKeyText = 0, kCodeText = 1, kTrapText = 2;
  function PageText(which, text) {
    module.stringToUTF8(text, module._vedigra_page_text(which), 128);
  }

  // ---- Keys: every key the program takes is the program's alone. ----

  const kModifierBits = [['shiftKey', 1], ['ctrlKey', 2], ['altKey', 4], ['metaKey', 8]];
  monitor.addEventListener('keydown', (event) => {
    if (!vedigra.ready || !vedigra.running || event.isComposing) return;
    const modifiers = kModifierBits.reduce((bits, [name, bit]) => (event[name] ? bits | bit : bits), 0);
    PageText(kKeyText, event.key);
    PageText(kCodeText, event.code);
    const taken = module._vedigra_key_down(modifiers);
    if (!taken) return;
    event.preventDefault();
    if (!audio) audio = new AudioContext();
    if (event.key === 'Enter') vedigra.enterAt = performance.now();
    WakeForKey();
  });
  monitor.addEventListener('pointerdown', () => monitor.focus());

  // ---- Files: into drive A:, under their own names; the program lists them. ----

  function SafeParts(path) {
    return path.split('/').filter((part) => part !== '' && part !== '.' && part !== '..');
  }

  function WriteFile(relativePath, bytes) {
    const parts = SafeParts(relativePath);
    if (parts.length === 0) return;
    let folder = kDriveA;
    for (const part of parts.slice(0, -1)) {
      folder += '/' + part;
      if (!module.FS.analyzePath(folder).exists) module.FS.mkdir(folder);
    }
    module.FS.writeFile(folder + '/' + parts[parts.length - 1], bytes);
  }

  async function PutFiles(entries) {
    let count = 0;
    for (const { path, file } of entries) {
      WriteFile(path, new Uint8Array(await file.arrayBuffer()));
      ++count;
    }
    status.textContent = `${count} file su A: (Ctrl-A nell'elenco).`;
    monitor.focus();
  }

  for (const input of [document.getElementById('files'), document.getElementById('folder')]) {
    input.addEventListener('change', () => {
      const entries = [...input.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
      input.value = '';
      PutFiles(entries);
    });
  }

  // A dropped folder is read whole, its sub-folders too.
  async function EntriesOf(entry, prefix, out) {
    if (entry.isFile) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
      out.push({ path: prefix + entry.name, file });
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
        if (batch.length === 0) break;
        for (const child of batch) await EntriesOf(child, prefix + entry.name + '/', out);
      }
    }
  }

  monitor.addEventListener('dragover', (event) => {
    event.preventDefault();
    monitor.classList.add('dropping');
  });
  monitor.addEventListener('dragleave', () => monitor.classList.remove('dropping'));
  monitor.addEventListener('drop', async (event) => {
    event.preventDefault();
    monitor.classList.remove('dropping');
    const entries = [];
    const items = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
    if (items.every((item) => item)) {
      for (const item of items) await EntriesOf(item, '', entries);
    } else {
      for (const file of event.dataTransfer.files) entries.push({ path: file.name, file });
    }
    PutFiles(entries);
  });

  // ---- Faults: a trap of the WebAssembly code ends the run as a run-time error. ----

  // A stack overflow of the module is a RangeError of JavaScript's.
  const IsTrap = (error) =>
    error instanceof WebAssembly.RuntimeError || (error instanceof RangeError && /call stack/.test(error.message));

  function OnTrap(error) {
    if (!IsTrap(error) || !vedigra.running) return false;
    vedigra.running = false;
    wake = null;
    try {
      PageText(kTrapText, String(error.message));
      module._vedigra_end_after_trap();
    } catch (again) {
      page.ended(1, new TextEncoder().encode(String(again)));
    }
    return true;
  }
  window.addEventListener('error', (event) => {
    if (OnTrap(event.error)) event.preventDefault();
  });
  window.addEventListener('unhandledrejection', (event) => {
    if (OnTrap(event.reason)) event.preventDefault();
  });

  document.getElementById('restart').addEventListener('click', () => location.reload());

  // ---- Start. ----

  // The module object is the one given: its exports are there once the
  // runtime is up, before the program's first wait.
  const module = {
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      vedigra.ready = true;
    },
  };
  vedigra.module = module;
  vedigra.running = true;
  createVedigra(module);
  monitor.focus();
})();
