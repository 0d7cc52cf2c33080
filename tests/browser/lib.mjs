// What the page's tests share: the page's server (scripts/serve-web.mjs) on
// a free port, a page opened in chromium, and the screen as the card's
// memory holds it.

import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { LaunchChromium } from './chromium.mjs';

const here = new URL('.', import.meta.url).pathname;
export const kServeScript = join(here, '../../scripts/serve-web.mjs');

// Starts the server on SITE; resolves to { server, address }.
export function StartServer(site, extraArguments = []) {
  const server = spawn(process.execPath, [kServeScript, site, '0', ...extraArguments], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (bytes) => {
      said += bytes;
      const found = said.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve({ server, address: found[0] });
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// The server on SITE and a chromium for the tests of one file: started
// before the first test, ended after the last. `address` and `browser` are
// set once they have started.
export function ServePage(site) {
  const served = { server: null, address: null, browser: null };
  before(async () => {
    ({ server: served.server, address: served.address } = await StartServer(site));
    served.browser = await LaunchChromium();
  });
  after(async () => {
    if (served.browser) await served.browser.close();
    if (served.server) served.server.kill();
  });
  return served;
}

export const kDesktop = { viewport: { width: 1000, height: 800 } };
export const kPhone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
export const kPhoneLandscape = { ...kPhone, viewport: { width: 844, height: 390 } };

// A new context and page at ADDRESS, once the program shows its main screen.
// What the page's policy refused is kept for PolicyViolations.
export async function OpenPage(browser, address, contextOptions = kDesktop, prepare = null) {
  const context = await browser.newContext(contextOptions);
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.addInitScript(() => {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
      window.policyViolations.push(`${event.effectiveDirective} ${event.blockedURI}`));
  });
  if (prepare) await prepare(page);
  await page.goto(address);
  await WaitForReady(page);
  return page;
}

// Until fn (run in the page) answers something true; the page's policy
// lets no test evaluate a string there, as playwright's waitForFunction does.
export function WaitInPage(page, what, fn, argument, milliseconds = 10000) {
  return WaitFor(what, () => page.evaluate(fn, argument), milliseconds);
}

export const PolicyViolations = (page) => page.evaluate(() => window.policyViolations);

export async function WaitForReady(page) {
  await WaitInPage(page, 'the program to start', () => window.vedigra && window.vedigra.ready && window.vedigra.running, null, 20000);
  await WaitForRow(page, 1, /^┌/);
}

// The text screen from the card's memory at B000:0000: 25 rows of 80 cells.
export function ScreenCells(page) {
  return page.evaluate(() => {
    const module = window.vedigra.module;
    const at = module._vedigra_video_memory();
    return Array.from(module.HEAPU8.subarray(at, at + 4000));
  });
}

export async function ScreenRows(page) {
  const cells = await ScreenCells(page);
  const characters = cells.filter((_, i) => i % 2 === 0);
  return page.evaluate((bytes) => {
    const rows = [];
    for (let row = 0; row < 25; ++row) rows.push(window.vedigra.cp437Text(bytes.slice(row * 80, row * 80 + 80)));
    return rows;
  }, characters);
}

export async function Attribute(page, column, row) {
  const cells = await ScreenCells(page);
  return cells[((row - 1) * 80 + column - 1) * 2 + 1];
}

export async function WaitFor(what, check, milliseconds = 10000) {
  const end = Date.now() + milliseconds;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > end) throw new Error(`waited in vain for ${what}`);
    await new Promise((wake) => setTimeout(wake, 50));
  }
}

export async function WaitForRow(page, row, pattern) {
  let rows;
  try {
    return await WaitFor(`row ${row} to match ${pattern}`, async () => {
      rows = await ScreenRows(page);
      return pattern.test(rows[row - 1]) && rows;
    });
  } catch (error) {
    throw new Error(`${error.message}; the screen:\n${(rows || []).join('\n')}`);
  }
}

export function WaitForKind(page, kind) {
  return WaitFor(`a ${kind} picture`, () => page.evaluate((wanted) => window.vedigra.shown()?.kind === wanted, kind));
}

// The column of the list's highlight on row 12 (the list's first row), by its reverse video.
export async function HighlightedEntry(page) {
  const rows = await ScreenRows(page);
  const cells = await ScreenCells(page);
  for (let row = 12; row <= 24; ++row) {
    for (let column = 1; column <= 80; ++column) {
      if (cells[((row - 1) * 80 + column - 1) * 2 + 1] === 0x70 && rows[row - 1][column - 1] !== ' ') {
        const text = rows[row - 1].slice(column - 1);
        return text.slice(0, text.indexOf(' '));
      }
    }
  }
  return null;
}

// The graphics canvas, one value a pixel: 1 lit, 0 dark.
export async function GraphicsBits(page) {
  const { width, height, lit } = await page.evaluate(() => {
    const canvas = document.getElementById('graphics');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const lit = [];
    for (let i = 0; i < data.length; i += 4) lit.push(data[i] | data[i + 1] | data[i + 2] ? 1 : 0);
    return { width: canvas.width, height: canvas.height, lit };
  });
  return { width, height, bits: Uint8Array.from(lit) };
}

// The text of the page's live region: its rows.
export function LiveRows(page) {
  return page.evaluate(() => Array.from(document.getElementById('screen-text').children, (row) => row.textContent));
}
