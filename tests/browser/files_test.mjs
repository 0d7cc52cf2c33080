// Drive A: from the page's side: only what can be a GIF is copied, and the
// status says how many were left out; a name taken gets a new one; a long
// copy shows its progress; a folder beyond what the list shows is named;
// files chosen before the program is ready wait for it.
//
//   node files_test.mjs SITE SAMPLES

import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, test } from 'node:test';
import { kDesktop, OpenPage, ServePage, WaitFor, WaitForReady, WaitForRow } from './lib.mjs';

const [site, samples] = process.argv.slice(2).map((path) => resolve(path));
const work = mkdtempSync(join(tmpdir(), 'vedigra-files-'));
const served = ServePage(site);

after(() => {
  rmSync(work, { recursive: true, force: true });
});

const ramp = readFileSync(join(samples, 'RAMP.GIF'));
const big = readFileSync(join(samples, 'BIG.GIF'));
const Status = (page) => page.textContent('#status');
const Exists = (page, path) => page.evaluate((path) => window.vedigra.module.FS.analyzePath(path).exists, path);

// Drops files onto the page's body: [name, bytes] pairs.
function Drop(page, files) {
  return page.evaluate((files) => {
    const dropped = new DataTransfer();
    for (const [name, bytes] of files) dropped.items.add(new File([Uint8Array.from(bytes)], name));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: dropped, bubbles: true, cancelable: true }));
  }, files.map(([name, bytes]) => [name, [...bytes]]));
}

test('only .gif in any case is copied, and the status says how many were left out', async () => {
  const page = await OpenPage(served.browser, served.address);
  await Drop(page, [['uno.gif', ramp], ['DUE.GIF', ramp], ['tre.Gif', ramp], ['note.txt', Buffer.from('x')], ['foto.png', Buffer.from('x')]]);
  await WaitFor('the copy', async () => /A: ha 3 file GIF/.test(await Status(page)));
  assert.match(await Status(page), /2 file lasciati fuori: non sono \.gif\./);
  assert.ok(await Exists(page, '/a/tre.Gif'));
  assert.ok(!(await Exists(page, '/a/note.txt')));

  // The folder button: its GIFs, in their folders; the rest left out.
  const folder = join(work, 'Viaggio');
  mkdirSync(join(folder, 'Roma'), { recursive: true });
  writeFileSync(join(folder, 'mare.gif'), ramp);
  writeFileSync(join(folder, 'Roma', 'colosseo.GIF'), ramp);
  writeFileSync(join(folder, 'leggimi.txt'), 'x');
  await page.setInputFiles('#folder', folder);
  await WaitFor('the folder', async () => /A: ha 5 file GIF e 2 cartelle/.test(await Status(page)));
  assert.match(await Status(page), /1 file lasciato fuori: non sono \.gif\./);
  assert.ok(await Exists(page, '/a/Viaggio/Roma/colosseo.GIF'));
  await page.context().close();
});

test('a name already taken gets a new one; the same bytes again are not copied twice', async () => {
  const page = await OpenPage(served.browser, served.address);
  await Drop(page, [['mare.gif', ramp]]);
  await WaitFor('the first', async () => /A: ha 1 file GIF/.test(await Status(page)));
  await Drop(page, [['mare.gif', big], ['mare.gif', ramp]]);
  await WaitFor('the second', async () => /A: ha 2 file GIF/.test(await Status(page)));
  assert.match(await Status(page), /1 file ha un nome nuovo: quello c'era già\. 1 file era già su A:\./);
  assert.deepEqual(await page.evaluate(() => window.vedigra.module.FS.readdir('/a').filter((n) => n[0] !== '.').sort()),
                   ['mare (2).gif', 'mare.gif']);
  // A folder whose name a file has: the folder is renamed, the whole batch goes on.
  const folder = join(work, 'mare.gif');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'onda.gif'), ramp);
  writeFileSync(join(folder, 'scoglio.gif'), big);
  await page.setInputFiles('#folder', folder);
  await WaitFor('the folder', async () => /A: ha 4 file GIF e 1 cartella/.test(await Status(page)));
  assert.ok(await Exists(page, '/a/mare (2).gif/onda.gif') || await Exists(page, '/a/mare (3).gif/onda.gif'));

  await page.keyboard.press('Control+a');
  await WaitForRow(page, 10, /A:\\\*\.GIF/);
  await WaitForRow(page, 12, /MARE\.GIF/);
  await page.context().close();
});

test('a long copy shows its progress; a folder beyond the 200 entries the list shows is named', async () => {
  const page = await OpenPage(served.browser, served.address);
  await page.evaluate(() => {
    window.said = [];
    new MutationObserver(() => window.said.push(document.getElementById('status').textContent))
      .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
  });
  const folder = join(work, 'Molte');
  mkdirSync(folder, { recursive: true });
  for (let i = 0; i < 250; ++i) writeFileSync(join(folder, `foto${i}.gif`), ramp);
  await page.setInputFiles('#folder', folder);
  await WaitFor('the folder', async () => /A: ha 250 file GIF e 1 cartella/.test(await Status(page)), 30000);
  assert.match(await Status(page), /A:\\Molte ha 250 voci: l'elenco ne mostra 200\./);
  const said = await page.evaluate(() => window.said);
  assert.ok(said.some((line) => /^Copia su A: \d+ di 250 file…$/.test(line)), said.join('\n'));
  await page.context().close();
});

test('files chosen before the program is ready wait for it', async () => {
  const context = await served.browser.newContext(kDesktop);
  const page = await context.newPage();
  let release;
  const held = new Promise((resolveHeld) => (release = resolveHeld));
  await page.route('**/vedigra-web.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(served.address);
  await page.waitForSelector('#files-button');
  await page.setInputFiles('#files', [{ name: 'presto.gif', mimeType: 'image/gif', buffer: ramp }]);
  await WaitFor('the file waiting', async () => /1 file GIF attende di andare su A:, appena Vedigra è pronto\./.test(await Status(page)));
  release();
  await WaitForReady(page);
  await WaitFor('the file on A:', async () => /A: ha 1 file GIF/.test(await Status(page)));
  await page.keyboard.press('Control+a');
  await WaitForRow(page, 12, /PRESTO\.GIF/);
  await context.close();
});
