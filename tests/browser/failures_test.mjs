// The page's failures, each one Italian line on the page: a file of the
// program the server has not, a fetch that fails, a broken .wasm, no
// WebAssembly, no JavaScript, local storage refused (a sandboxed frame), a
// stored phosphor that is not one. And the end of a run: Ricomincia starts
// the program again without a reload, A: keeping its files, and leaving a
// page whose A: holds files asks first.
//
//   node failures_test.mjs SITE SAMPLES

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { LaunchChromium } from './chromium.mjs';
import { kDesktop, OpenPage, ServePage, WaitFor, WaitForReady, WaitForRow, WaitInPage } from './lib.mjs';

const [site, samples] = process.argv.slice(2).map((path) => resolve(path));
const served = ServePage(site);

// The page opened with `prepare(page)` first (routes, scripts); the line
// over the screen once it says something other than the progress.
async function FailureLine(prepare, contextOptions = kDesktop) {
  const context = await served.browser.newContext(contextOptions);
  const page = await context.newPage();
  await prepare(page);
  await page.goto(served.address);
  const line = await WaitFor('a failure line', () =>
    page.evaluate(() => {
      const message = document.getElementById('message');
      return message.classList.contains('failed') && message.textContent;
    }));
  const visible = await page.isVisible('#message');
  await context.close();
  return { line, visible };
}

const kFailures = [
  { what: 'a 404 of vedigra-web.js', file: 'vedigra-web.js', answer: { status: 404 },
    line: 'Il browser non ha potuto caricare vedigra-web.js dal server.' },
  { what: 'a 404 of vedigra-web.wasm', file: 'vedigra-web.wasm', answer: { status: 404 },
    line: 'Il server non ha vedigra-web.wasm (errore 404).' },
  { what: 'a 404 of vedigra-web.data', file: 'vedigra-web.data', answer: { status: 404 },
    line: 'Il server non ha vedigra-web.data (errore 404).' },
  { what: 'a server error for vedigra-web.data', file: 'vedigra-web.data', answer: { status: 500 },
    line: 'Il server ha rifiutato vedigra-web.data (errore 500).' },
  { what: 'a fetch of vedigra-web.wasm that fails', file: 'vedigra-web.wasm', abort: true,
    line: 'Impossibile scaricare vedigra-web.wasm: il server non risponde o la rete manca.' },
  { what: 'a broken vedigra-web.wasm', file: 'vedigra-web.wasm',
    answer: { status: 200, contentType: 'application/wasm', body: Buffer.from('\0asm\x01\0\0\0 not a module') },
    line: 'vedigra-web.wasm è danneggiato: il browser non lo può compilare.' },
];

for (const { what, file, answer, abort, line } of kFailures) {
  test(`${what}: one line`, async () => {
    const said = await FailureLine((page) =>
      page.route(`**/${file}`, (route) => (abort ? route.abort('failed') : route.fulfill(answer))));
    assert.deepEqual(said, { line, visible: true });
  });
}

test('while the files load, a line counts their bytes, of their sizes even when they come compressed', async () => {
  const context = await served.browser.newContext(kDesktop);
  const page = await context.newPage();
  let release;
  const held = new Promise((resolveHeld) => (release = resolveHeld));
  await page.route('**/vedigra-web.data', async (route) => {
    await held;
    await route.continue();
  });
  const sizes = JSON.parse(readFileSync(join(site, 'files.json'), 'utf8'));
  const kB = (name) => Math.ceil(sizes[name] / 1000).toLocaleString('it-IT');
  await page.goto(served.address);
  const line = `Caricamento di Vedigra: vedigra-web.wasm ${kB('vedigra-web.wasm')} di ${kB('vedigra-web.wasm')} kB, ` +
    `vedigra-web.data 0 di ${kB('vedigra-web.data')} kB…`;
  await WaitFor(`the line ${line}`, async () => (await page.textContent('#message')) === line);
  release();
  await WaitForReady(page);
  assert.ok(await page.isHidden('#message'), 'gone once the program runs');
  await context.close();
});

test('no WebAssembly: one line', async () => {
  const said = await FailureLine((page) => page.addInitScript(() => delete window.WebAssembly));
  assert.deepEqual(said, { line: 'Questo browser non esegue WebAssembly: Vedigra non può partire qui.', visible: true });
});

// A browser whose scripting is off (Blink's setting, so that the parser
// shows <noscript>), read through its accessibility tree.
test('no JavaScript: the noscript line over the screen, and no controls', async () => {
  const noScripts = await LaunchChromium(['--blink-settings=scriptEnabled=false']);
  try {
    const context = await noScripts.newContext(kDesktop);
    const page = await context.newPage();
    await page.goto(served.address);
    const cdp = await context.newCDPSession(page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const named = nodes.filter((node) => !node.ignored && node.name && node.name.value).map((node) => node.name.value);
    assert.ok(named.includes('Vedigra ha bisogno di JavaScript, che questo browser non esegue per questa pagina.'), named.join('\n'));
    for (const gone of ['File GIF…', 'Caricamento di Vedigra…']) assert.ok(!named.includes(gone), gone);
  } finally {
    await noScripts.close();
  }
});

test('local storage refused: the default phosphor, a line, and the program runs', async () => {
  const page = await OpenPage(served.browser, served.address, kDesktop, (page) =>
    page.addInitScript(() =>
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('refused', 'SecurityError'); } })));
  assert.equal(await page.inputValue('#phosphor'), 'green');
  assert.match(await page.textContent('#note'), /non lascia ricordare le scelte della pagina: i fosfori partono verdi/);
  assert.ok(await page.isVisible('#note'));
  await page.selectOption('#phosphor', 'amber');  // for this visit
  assert.equal(await page.inputValue('#phosphor'), 'amber');
  await page.context().close();
});

test('in a sandboxed frame, whose storage is refused, the program runs', async () => {
  const context = await served.browser.newContext(kDesktop);
  const page = await context.newPage();
  const host = `${served.address}host.html`;
  await page.route(host, (route) => route.fulfill({
    contentType: 'text/html',
    body: `<!doctype html><iframe sandbox="allow-scripts" src="${served.address}" width="900" height="700"></iframe>`,
  }));
  await page.goto(host);
  const frame = await WaitFor('the frame', () => page.frames().find((f) => f !== page.mainFrame() && f.url() === served.address));
  await WaitInPage(frame, 'the program in the frame', () => window.vedigra && window.vedigra.ready && window.vedigra.shown()?.kind === 'text', null, 20000);
  assert.ok(await frame.isVisible('#note'));
  assert.equal(await frame.inputValue('#phosphor'), 'green');
  await context.close();
});

test('a stored phosphor that is not one of the three is ignored', async () => {
  for (const stored of ['toString', '__proto__', 'blue', '']) {
    const page = await OpenPage(served.browser, served.address, kDesktop, (page) =>
      page.addInitScript((value) => localStorage.setItem('vedigra.phosphor', value), stored));
    assert.equal(await page.inputValue('#phosphor'), 'green', stored);
    assert.ok(await page.isHidden('#note'));
    await page.context().close();
  }
});

test('Ricomincia starts the program again without a reload, and A: keeps its files', async () => {
  const page = await OpenPage(served.browser, served.address);
  await page.evaluate(() => (window.sameDocument = true));
  await page.setInputFiles('#files', [{ name: 'mare.gif', mimeType: 'image/gif', buffer: readFileSync(join(samples, 'RAMP.GIF')) }]);
  await WaitFor('the file on A:', () => page.evaluate(() => /A: ha 1 file GIF/.test(document.getElementById('status').textContent)));
  await page.keyboard.press('Escape');
  await page.waitForSelector('#ended:not([hidden])');
  assert.equal(await page.evaluate(() => window.vedigra.exitCode), 0);
  await page.click('#restart');
  await WaitForReady(page);
  assert.equal(await page.evaluate(() => window.sameDocument), true, 'no reload');
  assert.ok(await page.isHidden('#ended'));
  await page.keyboard.press('Control+a');
  await WaitForRow(page, 10, /A:\\\*\.GIF/);
  await WaitForRow(page, 12, /MARE\.GIF/);

  // Leaving now asks first; the user stays.
  let asked = null;
  page.on('dialog', async (dialog) => {
    asked = dialog.type();
    await dialog.dismiss();
  });
  await page.close({ runBeforeUnload: true });
  await WaitFor('the question', () => asked);
  assert.equal(asked, 'beforeunload');
  assert.equal(page.isClosed(), false);
  await page.context().close();
});

test('leaving a page with nothing on A: asks nothing', async () => {
  const page = await OpenPage(served.browser, served.address);
  let asked = false;
  page.on('dialog', () => (asked = true));
  await page.close({ runBeforeUnload: true });
  await WaitFor('the page to close', () => page.isClosed());
  assert.equal(asked, false);
  await page.context().close();
});
