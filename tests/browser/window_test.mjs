// The page in a real chromium window on a virtual X display (Xvfb), 800x600,
// its keys typed through the X server as a user's are (xdotool): a click in
// the page's margin, then Alt-D and a letter. The keys reach the program
// (the letter moves the marker) and not the browser (Alt-D would go to the
// address bar, and the letter into it).
//
//   node window_test.mjs SITE

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { HighlightedEntry, StartServer, WaitFor, WaitForReady } from './lib.mjs';

const [site] = process.argv.slice(2).map((path) => resolve(path));
const work = mkdtempSync(join(tmpdir(), 'vedigra-window-'));
let server;
let address;
let xvfb;
let display;
let browser;

before(async () => {
  ({ server, address } = await StartServer(site));
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
               { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  display = await new Promise((resolveDisplay, reject) => {
    let said = '';
    xvfb.stdio[3].on('data', (bytes) => {
      said += bytes;
      if (said.includes('\n')) resolveDisplay(`:${said.trim()}`);
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}`)));
  });
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  browser = await chromium.launch({
    executablePath, headless: false, env: { ...process.env, DISPLAY: display, HOME: work },
    args: ['--disable-gpu', '--no-first-run', '--window-position=0,0', '--window-size=800,600'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (xvfb) xvfb.kill();
  if (server) server.kill();
  rmSync(work, { recursive: true, force: true });
});

const X = (...words) => execFileSync('xdotool', words, { encoding: 'utf8', env: { ...process.env, DISPLAY: display } }).trim();

test('in a real window: a click in the margin, Alt-D and a letter go to the program, not the address bar', async () => {
  const context = await browser.newContext({ viewport: null });
  const page = await context.newPage();
  await page.goto(address);
  await WaitForReady(page);
  const window = await WaitFor('the window', () => {
    try {
      return X('search', '--onlyvisible', '--class', 'chromium').split('\n').pop();
    } catch {
      return null;
    }
  });
  X('windowfocus', '--sync', window);
  // The margin left of the screen, half-way down, under the browser's own bar.
  const [height, chrome] = await page.evaluate(() => [innerHeight, outerHeight - innerHeight]);
  const left = await page.evaluate(() => document.getElementById('monitor').getBoundingClientRect().left);
  assert.ok(left >= 20, `a margin: ${left} px`);
  X('mousemove', '--window', window, '10', String(chrome + Math.round(height / 2)));
  X('click', '1');
  await page.waitForTimeout(200);
  X('key', '--clearmodifiers', 'alt+d');
  X('type', 'r');
  await WaitFor('the marker on RAMP.GIF', async () => (await HighlightedEntry(page)) === 'RAMP.GIF');
  assert.equal(page.url(), address, 'nothing typed into the address bar');
  await context.close();
});
