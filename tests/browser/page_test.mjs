// The web page in a real browser: Debian's chromium, headless, driven by
// playwright-core (never a browser of its own). The page is served by
// scripts/serve-web.mjs; the native viewer and vedigra-render are the
// references.
//
//   node page_test.mjs SITE NATIVE_BUILD SAMPLES

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, readdirSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, test } from 'node:test';
import {
  Attribute, GraphicsBits, kDesktop, LiveRows, OpenPage as OpenPageOf, PolicyViolations, ScreenRows, ServePage, WaitFor,
  WaitForReady, WaitForKind, WaitForRow,
} from './lib.mjs';

const [site, nativeBuild, samples] = process.argv.slice(2).map((path) => resolve(path));
const work = mkdtempSync(join(tmpdir(), 'vedigra-browser-'));

const served = ServePage(site);

after(() => {
  rmSync(work, { recursive: true, force: true });
});

const OpenPage = () => OpenPageOf(served.browser, served.address);

// A binary PBM (P4), one value a pixel: 1 lit. A PBM's set bit is black,
// so a lit pixel is a clear bit.
function ReadPbm(path) {
  const bytes = readFileSync(path);
  const header = bytes.toString('latin1', 0, 64).match(/^P4\s+(\d+)\s+(\d+)\s/);
  assert.ok(header, `${path} is not a binary PBM`);
  const [, width, height] = header.map(Number);
  const rowBytes = Math.ceil(width / 8);
  const bits = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x)
      bits[y * width + x] = 1 - ((bytes[header[0].length + y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1);
  return { width, height, bits };
}

// ---- The terminal frontend, for the same directory. ----

function TerminalRows(directory) {
  const socket = `vedigra-browser-${process.pid}`;
  const tmux = (...words) => execFileSync('tmux', ['-L', socket, ...words], { encoding: 'utf8' });
  const vedigra = join(nativeBuild, 'vedigra');
  try {
    tmux('-f', '/dev/null', 'new-session', '-d', '-x', '80', '-y', '25', '-c', join(directory, 'SAMPLES'),
         `'${vedigra}' --drive 'C=${directory}'; sleep 600`);
    tmux('set', '-g', 'escape-time', '0');
    const end = Date.now() + 10000;
    for (;;) {
      const rows = tmux('capture-pane', '-p').split('\n').slice(0, 25);
      if (rows[24]?.startsWith('└') && rows.some((row) => row.includes('BIG.GIF'))) return rows;
      if (Date.now() > end) throw new Error(`the terminal's screen never came:\n${rows.join('\n')}`);
      execFileSync('sleep', ['0.1']);
    }
  } finally {
    try {
      tmux('kill-server');
    } catch {}
  }
}

// ---- The tests. ----

test("the main screen's rows, and the text for a screen reader, are the terminal's for the same directory", async () => {
  const directory = join(work, 'c');
  mkdirSync(join(directory, 'SAMPLES'), { recursive: true });
  for (const name of readdirSync(samples)) copyFileSync(join(samples, name), join(directory, 'SAMPLES', name));
  const expected = TerminalRows(directory).map((row) => row.trimEnd());

  const page = await OpenPage();
  const rows = (await WaitForRow(page, 12, /BIG\.GIF/)).map((row) => row.trimEnd());
  assert.deepEqual(rows, expected);
  assert.match(rows[9], /C:\\SAMPLES\\\*\.GIF/);
  const live = await WaitFor('the live region', async () => {
    const text = await LiveRows(page);
    return text.length === 25 && text;
  });
  assert.deepEqual(live.map((row) => row.trimEnd()), expected);
  assert.ok(live.every((row) => row.length === 80), 'each row whole, 80 columns');
  const region = await page.$eval('#screen-text', (element) => {
    const box = element.getBoundingClientRect();
    return { live: element.getAttribute('aria-live'), seen: box.width > 1 || box.height > 1 };
  });
  assert.deepEqual(region, { live: 'polite', seen: false });

  // And what is in reverse video: the list's entry.
  const Highlight = () => page.textContent('#screen-highlight');
  assert.equal(await Highlight(), 'Evidenziato: BIG.GIF');
  await page.keyboard.press('ArrowRight');
  await WaitFor('the highlight to follow', async () => (await Highlight()) === 'Evidenziato: DAMAGED.GIF');

  // It follows the screen: the parameters panel's row, its parameter.
  await page.keyboard.press('Alt+s');
  await WaitFor('the panel in the live region', async () => (await LiveRows(page)).some((row) => row.includes('<ALT-D>')));
  await WaitFor('the parameter chosen', async () => (await Highlight()) === 'Evidenziato: Luminosità, DAMAGED.GIF');
  await page.context().close();
});

test('Alt-S Right Right Esc moves the brightness marker two steps', async () => {
  const page = await OpenPage();
  assert.equal(await Attribute(page, 21, 5), 0x70, 'the marker starts at 0');
  await page.keyboard.press('Alt+s');
  await WaitFor('the parameters panel', async () => (await ScreenRows(page)).some((row) => row.includes('<ALT-D>')));
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Escape');
  await WaitFor('the panel to close', async () => !(await ScreenRows(page)).some((row) => row.includes('<ALT-D>')));
  await WaitFor('the marker at +2', async () => (await Attribute(page, 23, 5)) === 0x70);
  assert.notEqual(await Attribute(page, 21, 5), 0x70, 'the marker left 0');
  assert.match((await ScreenRows(page))[4], /Luminosità : ----O\+\+\+\+/);
  await page.context().close();
});

// The keyboard holds 15 keys and the page a few more: a flood of keydowns in
// the picture is dropped beyond them, with one beep, and Esc after it acts
// at once (the bound is generous; the time is printed).
test('a flood of keys in the picture: one beep, and Esc acts at once', async () => {
  const page = await OpenPage();
  await WaitForRow(page, 12, /BIG\.GIF/);
  await page.keyboard.press('Enter');
  await WaitForRow(page, 8, /Premere/);
  await page.keyboard.press('Enter');
  await WaitForKind(page, 'graphics');
  await page.evaluate(() => {
    const monitor = document.getElementById('monitor');
    for (let i = 0; i < 3000; ++i)
      monitor.dispatchEvent(new KeyboardEvent('keydown', { key: 'a', code: 'KeyA', bubbles: true, cancelable: true }));
  });
  await page.waitForTimeout(100);
  const esc = Date.now();
  await page.keyboard.press('Escape');
  await WaitForKind(page, 'text');
  const escToList = Date.now() - esc;
  console.log(`3,000 keydowns in the picture, then Esc: the list after ${escToList} ms`);
  assert.ok(escToList < 2000, `Esc took ${escToList} ms`);
  assert.equal(await page.evaluate(() => window.vedigra.beeps()), 1, 'one beep for the burst');
  await page.context().close();
});

test('the keys the program takes are kept from the browser, the others are not', async () => {
  const page = await OpenPage();
  const keys = [
    [['ArrowRight', 'ArrowRight', {}], true], [['a', 'KeyA', { ctrlKey: true }], true], [['F1', 'F1', {}], true],
    [['s', 'KeyS', { altKey: true }], true],
    [['F12', 'F12', {}], false], [['r', 'KeyR', { metaKey: true }], false], [['Shift', 'ShiftLeft', { shiftKey: true }], false],
    [['f', 'KeyF', { ctrlKey: true }], false], [['p', 'KeyP', { ctrlKey: true }], false],
    [['r', 'KeyR', { ctrlKey: true }], false], [['F5', 'F5', {}], false],
    [['I', 'KeyI', { ctrlKey: true, shiftKey: true }], false], [['J', 'KeyJ', { ctrlKey: true, shiftKey: true }], false],
  ];
  // Wherever the focus is but on a control: the screen, or the page's body.
  for (const where of ['monitor', 'body']) {
    const prevented = await page.evaluate(([keys, where]) => {
      const target = where === 'body' ? document.body : document.getElementById(where);
      return keys.map(([[key, code, modifiers]]) => {
        const event = new KeyboardEvent('keydown', { key, code, ...modifiers, bubbles: true, cancelable: true });
        target.dispatchEvent(event);
        return event.defaultPrevented;
      });
    }, [keys, where]);
    assert.deepEqual(prevented, keys.map(([, taken]) => taken), where);
  }
  await page.context().close();
});

test('keys reach the screen wherever the pointer was; the controls give the focus back', async () => {
  const page = await OpenPage();
  const highlighted = async () => page.evaluate(() => {
    // The list's highlight: the entry in reverse video on row 12.
    const module = window.vedigra.module;
    const at = module._vedigra_video_memory() + 11 * 160;
    const cells = module.HEAPU8.subarray(at, at + 160);
    let text = '';
    for (let column = 0; column < 80; ++column) if (cells[column * 2 + 1] === 0x70) text += String.fromCharCode(cells[column * 2]);
    return text.trim();
  });
  assert.equal(await highlighted(), 'BIG.GIF');

  // A click in the margin, then the arrow: the marker moves.
  await page.mouse.click(3, 400);
  await page.keyboard.press('ArrowRight');
  await WaitFor('the marker on DAMAGED.GIF', async () => (await highlighted()) === 'DAMAGED.GIF');

  // The phosphor menu: chosen, then the arrow moves the marker and leaves the phosphor.
  await page.selectOption('#phosphor', 'amber');
  await page.keyboard.press('ArrowRight');
  await WaitFor('the marker on INTERLAC.GIF', async () => (await highlighted()) === 'INTERLAC.GIF');
  assert.equal(await page.inputValue('#phosphor'), 'amber');
  // Clicked and left as it was: the same.
  await page.click('#phosphor');
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowRight');
  await WaitFor('the marker on PHOTO.GIF', async () => (await highlighted()) === 'PHOTO.GIF');
  assert.equal(await page.inputValue('#phosphor'), 'amber');

  // The file and folder buttons are buttons, reached from the screen by Shift-Tab.
  await page.click('#monitor');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'files-button');
  for (const name of ['File GIF…', 'Cartella…', 'Tasti']) assert.ok(await page.getByRole('button', { name }).isVisible(), name);
  // The screen says it cannot take keys, and a click there gives them back.
  await page.waitForSelector('#notice:not([hidden])');
  assert.match(await page.textContent('#notice'), /Fare clic qui per usare la tastiera/);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'folder-button', 'Tab moves among the controls');
  await page.click('#notice');
  await page.waitForSelector('#notice', { state: 'hidden' });
  await page.keyboard.press('ArrowRight');
  await WaitFor('the marker on RAMP.GIF', async () => (await highlighted()) === 'RAMP.GIF');
  await page.context().close();
});

// A GIF whose image is 1000 pixels wide: its header is enough to be refused.
function TooWideGif() {
  return Buffer.from([
    ...Buffer.from('GIF89a'), 0xe8, 0x03, 0x0a, 0x00, 0x80, 0x00, 0x00, 0, 0, 0, 255, 255, 255,
    0x2c, 0, 0, 0, 0, 0xe8, 0x03, 0x0a, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b,
  ]);
}

test('files chosen, dropped or in a chosen folder are on A:, shown as vedigra-render shows them', async () => {
  const page = await OpenPage();
  await page.setInputFiles('#files', [
    { name: 'Grande immagine.gif', mimeType: 'image/gif', buffer: readFileSync(join(samples, 'BIG.GIF')) },
    { name: 'leggimi.gif', mimeType: 'image/gif', buffer: Buffer.from('not a picture\n') },
    { name: 'troppo larga.gif', mimeType: 'image/gif', buffer: TooWideGif() },
  ]);
  await WaitFor('the files on A:', () => page.evaluate(() => /3 file/.test(document.getElementById('status').textContent)));
  // And one dropped onto the page (its status line).
  const ramp = [...readFileSync(join(samples, 'RAMP.GIF'))];
  await page.evaluate((bytes) => {
    const dropped = new DataTransfer();
    dropped.items.add(new File([Uint8Array.from(bytes)], 'trascinato.gif', { type: 'image/gif' }));
    document.getElementById('status').dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, ramp);
  await WaitFor('the dropped file on A:', () => page.evaluate(() => window.vedigra.module.FS.analyzePath('/a/trascinato.gif').exists));
  // And a folder, through the folder button.
  const folder = join(work, 'Vacanze estive');
  mkdirSync(folder, { recursive: true });
  copyFileSync(join(samples, 'RAMP.GIF'), join(folder, 'mare.gif'));
  await page.setInputFiles('#folder', folder);
  await WaitFor('the folder on A:', () => page.evaluate(() => window.vedigra.module.FS.analyzePath('/a/Vacanze estive/mare.gif').exists));

  await page.keyboard.press('Control+a');
  const list = await WaitForRow(page, 10, /A:\\\*\.GIF/);
  const listed = list.slice(10, 23).join(' ');
  for (const alias of ['GRANDE~1.GIF', 'LEGGIMI.GIF', 'TROPPO~1.GIF', 'TRASCI~1.GIF']) assert.ok(listed.includes(alias), `${alias} in: ${listed}`);

  // Enter Enter: the prompt, then the picture.
  await page.keyboard.press('g');
  await page.keyboard.press('Enter');
  await WaitForRow(page, 2, /Nome: GRANDE~1 /);
  await page.keyboard.press('Enter');
  await WaitForKind(page, 'graphics');
  const firstFrameMs = await page.evaluate(() => window.vedigra.firstFrameMs);
  console.log(`first frame of BIG.GIF: ${firstFrameMs.toFixed(1)} ms after the Enter (performance.now())`);

  execFileSync(join(nativeBuild, 'vedigra-render'), ['--view', join(samples, 'BIG.GIF'), join(work, 'big.pbm')], { stdio: 'ignore' });
  const expected = ReadPbm(join(work, 'big.pbm'));
  const shown = await GraphicsBits(page);
  assert.deepEqual([shown.width, shown.height], [720, 348]);
  assert.deepEqual([expected.width, expected.height], [720, 348]);
  const differing = shown.bits.reduce((count, bit, i) => count + (bit !== expected.bits[i] ? 1 : 0), 0);
  assert.equal(differing, 0, 'pixels that differ from vedigra-render --view');

  // Down scrolls; Esc gives the list back.
  await page.keyboard.press('ArrowDown');
  await WaitFor('the picture to scroll', async () => {
    const now = await GraphicsBits(page);
    return now.bits.some((bit, i) => bit !== expected.bits[i]);
  });
  await page.keyboard.press('Escape');
  await WaitForKind(page, 'text');
  await WaitForRow(page, 10, /A:\\\*\.GIF/);

  // Not a GIF, too wide: listed, and the program says so, after a beep.
  await page.evaluate(() => {
    const page = window.vedigra.module.page;
    const sound = page.tone;
    window.tones = [];
    page.tone = (hertz) => {
      window.tones.push(hertz);
      sound(hertz);
    };
  });
  await page.keyboard.press('l');
  await page.keyboard.press('Enter');
  await WaitForRow(page, 8, /Identificativo GIF non valido\./);
  const tones = await WaitFor('the beep to end', () => page.evaluate(() => window.tones.length >= 2 && window.tones));
  assert.ok(tones[0] > 0 && tones[tones.length - 1] === 0, `tones ${tones}`);
  await page.keyboard.press('Enter');
  await WaitFor('the message to go', async () => !/Identificativo/.test((await ScreenRows(page))[7]));
  await page.keyboard.press('t');  // TRASCI~1.GIF, then the next T
  await page.keyboard.press('t');
  await page.keyboard.press('Enter');
  await WaitForRow(page, 2, /Nome: TROPPO~1 /);
  await page.keyboard.press('Enter');
  await WaitForRow(page, 8, /Immagine troppo grande \(max 800x600\)\./);

  // The folder is a directory of A:.
  await page.keyboard.press('Enter');
  await WaitFor('the message to go', async () => !/Immagine/.test((await ScreenRows(page))[7]));
  await page.keyboard.press('End');  // the last entry: the directories come after the files
  await page.keyboard.press('Enter');
  await WaitForRow(page, 10, /A:\\VACANZ~1\\\*\.GIF/);
  await WaitForRow(page, 12, /MARE\.GIF/);
  assert.deepEqual(await PolicyViolations(page), [], 'the page meets its Content-Security-Policy');
  await page.context().close();
});

// The module with WebAssembly SIMD, and where the browser has none (here
// WebAssembly.validate says so of the loader's probe, as such a browser
// does) the one built without it: each shows BIG.GIF as vedigra-render does.
for (const { simd, wasm, other } of [
  { simd: true, wasm: 'vedigra-web.wasm', other: 'vedigra-web-nosimd.wasm' },
  { simd: false, wasm: 'vedigra-web-nosimd.wasm', other: 'vedigra-web.wasm' },
]) {
  test(`${simd ? 'with' : 'without'} WebAssembly SIMD the page runs ${wasm}, which shows BIG.GIF as vedigra-render does`, async () => {
    const fetched = [];
    const page = await OpenPageOf(served.browser, served.address, kDesktop, async (page) => {
      page.on('request', (request) => fetched.push(new URL(request.url()).pathname.slice(1)));
      if (!simd) await page.addInitScript(() => (WebAssembly.validate = () => false));
    });
    assert.ok(fetched.includes(wasm), `${wasm} among ${fetched}`);
    assert.ok(!fetched.includes(other), `no ${other} among ${fetched}`);
    await WaitForRow(page, 12, /BIG\.GIF/);
    await page.keyboard.press('Enter');
    await WaitForRow(page, 2, /Nome: BIG /);
    await page.keyboard.press('Enter');
    await WaitForKind(page, 'graphics');
    const pbm = join(work, `big-${simd ? 'simd' : 'nosimd'}.pbm`);
    execFileSync(join(nativeBuild, 'vedigra-render'), ['--view', join(samples, 'BIG.GIF'), pbm], { stdio: 'ignore' });
    const expected = ReadPbm(pbm);
    const shown = await GraphicsBits(page);
    assert.deepEqual([shown.width, shown.height], [expected.width, expected.height]);
    const differing = shown.bits.reduce((count, bit, i) => count + (bit !== expected.bits[i] ? 1 : 0), 0);
    assert.equal(differing, 0, 'pixels that differ from vedigra-render --view');
    await page.context().close();
  });
}

// Traps of the WebAssembly code, by the fault at the next wait point
// (vedigra_fault_at_next_wait), and the run-time error each ends the run with.
const kTraps = [
  { fault: 1, what: 'unreachable code', code: 218 },
  { fault: 2, what: 'memory out of bounds', code: 216 },
  { fault: 3, what: 'a stack overflow', code: 216 },
];
for (const { fault, what, code } of kTraps) {
  test(`a trap of the WebAssembly code (${what}) ends the run with the internal-error report`, async () => {
    const page = await OpenPage();
    await page.evaluate((which) => window.vedigra.module._vedigra_fault_at_next_wait(which), fault);
    await page.keyboard.press('ArrowRight');
    await page.waitForSelector('#ended:not([hidden])', { timeout: 10000 });
    const report = await page.textContent('#last-words');
    assert.equal(report, `Errore interno (codice ${code}, PC =0000:0000).\nContattare l'autore.`);
    assert.equal(await page.evaluate(() => window.vedigra.exitCode), 1);
    assert.ok((await ScreenRows(page)).some((row) => row.includes(`Errore interno (codice ${code}`)), 'the report on the screen');
    if (fault !== 1) return page.context().close();

    // Start again: a fresh run.
    await page.click('#restart');
    await WaitForReady(page);
    await WaitForRow(page, 12, /BIG\.GIF/);
    await page.context().close();
  });
}

test('Esc in the list ends the run with 0, and the page offers to start again', async () => {
  const page = await OpenPage();
  await page.keyboard.press('Escape');
  await page.waitForSelector('#ended:not([hidden])', { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.vedigra.exitCode), 0);
  assert.equal(await page.textContent('#ended-why'), 'Vedigra è terminato.');
  assert.ok(await page.isVisible('#restart'));
  await page.context().close();
});

test('the phosphor chosen stays in local storage', async () => {
  const page = await OpenPage();
  await page.selectOption('#phosphor', 'amber');
  await page.reload();
  await WaitForReady(page);
  assert.equal(await page.inputValue('#phosphor'), 'amber');
  const [r, g, b] = await page.evaluate(() => {
    // The frame's top left corner: a lit pixel of the text screen.
    const canvas = document.getElementById('text');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    for (let i = 0; i < data.length; i += 4) if (data[i] | data[i + 1] | data[i + 2]) return [data[i], data[i + 1], data[i + 2]];
    return [0, 0, 0];
  });
  assert.ok(r > g && g > b, `amber, not ${r},${g},${b}`);
  await page.context().close();
});
