// The page around the viewer. Everything the PC does is in the WebAssembly
// module (src/frontend/browser, src/apps/vedigra-web); the page loads it
// (loader.js), runs it and starts it again (run.js), and gives it a screen
// (screen.js, layout.js), keys (keyboard.js, key_bar.js, gestures.js), files
// on A: (drive_a.js) and a speaker (speaker.js).

import { DriveA, DroppedEntries } from './drive_a.js';
import { KeyBar } from './key_bar.js';
import { Keyboard } from './keyboard.js';
import { FollowTouches } from './gestures.js';
import { KeepMonitorFitted } from './layout.js';
import { LoadFailure, LoadProgram } from './loader.js';
import { Run } from './run.js';
import { Cp437Text, kCp437, kDefaultPhosphor, kGraphics, kPhosphors, Screen } from './screen.js';
import { Settings } from './settings.js';
import { Speaker } from './speaker.js';

const $ = (id) => document.getElementById(id);
const monitor = $('monitor');
const message = $('message');
message.classList.remove('waiting');

const settings = new Settings();
const screen = new Screen({
  textCanvas: $('text'), graphicsCanvas: $('graphics'), textRegion: $('screen-text'), highlight: $('screen-highlight'),
});
const speaker = new Speaker();
const driveA = new DriveA($('status'));
let program = null;  // what the loader fetched, kept for every run
let run = null;      // the run of the program, the latest

// ---- What tests and tools read. ----

const vedigra = {
  get ready() { return Boolean(run && run.ready); },
  get running() { return Boolean(run && run.running); },
  get module() { return run && run.module; },
  get exitCode() { return run && run.exitCode; },
  enterAt: null,
  firstFrameMs: null,
  cp437Text: Cp437Text,
  // The kind and size of the picture shown: 'dark', 'text' or 'graphics'.
  shown: () => screen.Describe(),
  speaker: () => speaker.State(),
  beeps: () => speaker.beeps,
};
window.vedigra = vedigra;

// ---- Failures: one line over the screen. ----

function Fail(line) {
  message.textContent = line;
  message.classList.add('failed');
  message.setAttribute('role', 'alert');
}

// ---- The phosphor, remembered. ----

const phosphorChoice = $('phosphor');
phosphorChoice.value = settings.Get('phosphor', Object.keys(kPhosphors), kDefaultPhosphor);
screen.SetPhosphor(phosphorChoice.value);
phosphorChoice.addEventListener('change', () => {
  settings.Set('phosphor', phosphorChoice.value);
  screen.SetPhosphor(phosphorChoice.value);
  keyboard.GiveFocusBack();
});
if (settings.refused) {
  $('note').textContent = 'Questo browser non lascia ricordare le scelte della pagina: i fosfori partono verdi.';
  $('note').hidden = false;
}

// ---- Keys: the keyboard, the key bar, touches in the picture. ----

function Send(key, code, modifiers) {
  if (!run || !run.taking || !run.Key(key, code, modifiers)) return false;
  speaker.Allow();
  if (key === 'Enter') vedigra.enterAt = performance.now();
  return true;
}

const keyboard = new Keyboard({
  monitor, notice: $('notice'), typing: $('typing'), firstControl: () => $('files-button'),
  send: Send, taking: () => Boolean(run && run.taking),
});
const keyBar = new KeyBar({ bar: $('key-bar'), send: Send, keyboard });
FollowTouches({ monitor, inPicture: () => screen.shown && screen.shown.kind === kGraphics, send: Send });

const keysButton = $('keys-button');
function ShowKeyBar(on) {
  $('key-bar').hidden = !on;
  keysButton.setAttribute('aria-pressed', String(on));
  if (!on) keyBar.ShowDrives(false);
}
const coarse = window.matchMedia('(pointer: coarse)').matches;
ShowKeyBar(settings.Get('keys', ['on', 'off'], coarse ? 'on' : 'off') === 'on');
keysButton.addEventListener('click', () => {
  const on = $('key-bar').hidden;
  ShowKeyBar(on);
  settings.Set('keys', on ? 'on' : 'off');
  keyboard.GiveFocusBack();
});

KeepMonitorFitted($('page'), monitor);

// ---- Files onto A:: the buttons, and a drop anywhere on the page. ----

for (const [buttonId, inputId] of [['files-button', 'files'], ['folder-button', 'folder']]) {
  const input = $(inputId);
  $(buttonId).addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    driveA.Add([...input.files].map((file) => ({ path: file.webkitRelativePath || file.name, file })));
    input.value = '';
    keyboard.GiveFocusBack();
  });
  input.addEventListener('cancel', () => keyboard.GiveFocusBack());
}

const CarriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
let dragDepth = 0;
document.addEventListener('dragenter', (event) => {
  if (!CarriesFiles(event)) return;
  ++dragDepth;
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', () => {
  if (dragDepth > 0 && --dragDepth === 0) document.body.classList.remove('dropping');
});
document.addEventListener('dragover', (event) => {
  if (!CarriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('drop', async (event) => {
  if (!CarriesFiles(event)) return;
  event.preventDefault();
  dragDepth = 0;
  document.body.classList.remove('dropping');
  driveA.Add(await DroppedEntries(event.dataTransfer));
  keyboard.GiveFocusBack();
});

window.addEventListener('beforeunload', (event) => {
  if (!driveA.holdsFiles) return;
  event.preventDefault();
  event.returnValue = '';  // the browser asks whether to leave: A:'s files would be lost
});

// ---- Runs: the start, the end, and Ricomincia. ----

function ShowPicture(kind, ...rest) {
  const entering = kind === kGraphics && !(screen.shown && screen.shown.kind === kGraphics);
  screen.Show(kind, ...rest);
  if (entering && vedigra.enterAt !== null) {
    vedigra.firstFrameMs = performance.now() - vedigra.enterAt;
    console.log(`first frame ${vedigra.firstFrameMs.toFixed(1)} ms after Enter`);
  }
}

function ShowEnd(ended) {
  // Written as a console writes them: CR LF ends a line.
  const words = Cp437Text(ended.lastWords.filter((byte) => byte !== 0x0d)).split(kCp437[0x0a]).join('\n').trim();
  $('last-words').textContent = words;
  $('ended-why').textContent =
    ended.exitCode === 0 ? 'Vedigra è terminato.' : `Vedigra è terminato con il codice ${ended.exitCode}.`;
  $('ended').hidden = false;
  keyboard.UpdateNotice();
  $('restart').focus();
}

function StartRun() {
  $('ended').hidden = true;
  vedigra.enterAt = null;
  run = new Run(program, {
    show: ShowPicture,
    speaker,
    beforeStart: (module) => driveA.Attach(module.FS),
    onReady: () => {
      message.textContent = '';
      if (!keyboard.ControlOf(document.activeElement) || document.activeElement === $('restart')) keyboard.GiveFocusBack();
    },
    onEnded: ShowEnd,
    onFailure: Fail,
  });
}

$('restart').addEventListener('click', StartRun);

// A trap of the WebAssembly code ends the run as a run-time error.
window.addEventListener('error', (event) => {
  if (run && run.OnTrap(event.error)) event.preventDefault();
});
window.addEventListener('unhandledrejection', (event) => {
  if (run && run.OnTrap(event.reason)) event.preventDefault();
});

try {
  program = await LoadProgram((line) => (message.textContent = line));
  StartRun();
} catch (error) {
  Fail(error instanceof LoadFailure ? error.message : `Vedigra non è partito: ${error.message}`);
}
monitor.focus({ preventScroll: true });
