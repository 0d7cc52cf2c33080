// Nothing while nothing changes: with the screen unchanged (the main screen,
// a prompt, a still picture) the page asks the browser for no frame and
// paints nothing; during a scroll it does. The AudioContext is suspended
// while the speaker is silent and runs while it sounds.
//
//   node idle_test.mjs SITE

import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { test } from 'node:test';
import { kDesktop, OpenPage, ServePage, WaitFor, WaitForKind, WaitForRow } from './lib.mjs';

const [site] = process.argv.slice(2).map((path) => resolve(path));
const served = ServePage(site);

// Counts the frames asked for and the pictures painted, from the page's start.
function CountFrames(page) {
  return page.addInitScript(() => {
    window.framesAsked = 0;
    window.paints = 0;
    const ask = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (step) => {
      ++window.framesAsked;
      return ask(step);
    };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      ++window.paints;
      return put.apply(this, args);
    };
  });
}

// The frames asked for and the paints in the next `milliseconds`.
async function CountOver(page, milliseconds) {
  const start = await page.evaluate(() => [window.framesAsked, window.paints]);
  await page.waitForTimeout(milliseconds);
  const end = await page.evaluate(() => [window.framesAsked, window.paints]);
  return { frames: end[0] - start[0], paints: end[1] - start[1] };
}

test('an unchanged screen asks for no frame and paints nothing; a scroll does', async () => {
  const page = await OpenPage(served.browser, served.address, kDesktop, CountFrames);
  await page.waitForTimeout(300);
  assert.deepEqual(await CountOver(page, 1000), { frames: 0, paints: 0 }, 'the main screen');

  await page.keyboard.press('Enter');
  await WaitForRow(page, 8, /Premere <INVIO> o <ESC>/);
  await page.waitForTimeout(300);
  assert.deepEqual(await CountOver(page, 1000), { frames: 0, paints: 0 }, "BIG.GIF's prompt");

  await page.keyboard.press('Enter');
  await WaitForKind(page, 'graphics');
  await page.waitForTimeout(300);
  assert.deepEqual(await CountOver(page, 1000), { frames: 0, paints: 0 }, 'the still picture');

  await page.keyboard.press('ArrowDown');
  const scrolling = await CountOver(page, 500);
  assert.ok(scrolling.frames >= 10 && scrolling.paints >= 10, `a scroll: ${JSON.stringify(scrolling)}`);
  await page.keyboard.press('End');  // a key stops the scroll
  await page.waitForTimeout(300);
  assert.deepEqual(await CountOver(page, 1000), { frames: 0, paints: 0 }, 'the picture stopped');
  await page.context().close();
});

test('the AudioContext is suspended while the speaker is silent, and runs while it sounds', async () => {
  const page = await OpenPage(served.browser, served.address, kDesktop);
  assert.equal(await page.evaluate(() => window.vedigra.speaker()), 'none', 'no sound before a key');
  // A file that is not a GIF: its load fails at once, with a beep.
  await page.setInputFiles('#files', [{ name: 'leggimi.gif', mimeType: 'image/gif', buffer: Buffer.from('not a picture\n') }]);
  await WaitFor('the file on A:', () => page.evaluate(() => /A: ha 1 file GIF/.test(document.getElementById('status').textContent)));
  await page.keyboard.press('Control+a');
  await WaitForRow(page, 12, /LEGGIMI\.GIF/);
  await WaitFor('a suspended context', () => page.evaluate(() => window.vedigra.speaker() === 'suspended'));
  await page.evaluate(() => {
    window.states = [];
    const tone = window.vedigra.module.page.tone;
    window.vedigra.module.page.tone = (hertz) => {
      tone(hertz);
      setTimeout(() => window.states.push([hertz, window.vedigra.speaker()]), 50);
    };
  });
  await page.keyboard.press('Enter');
  await WaitForRow(page, 8, /Identificativo GIF non valido\./);
  const states = await WaitFor('the beep to end', () => page.evaluate(() => window.states.length >= 2 && window.states));
  assert.ok(states[0][0] > 0 && states[0][1] === 'running', `sounding: ${JSON.stringify(states)}`);
  await WaitFor('the context suspended again', () => page.evaluate(() => window.vedigra.speaker() === 'suspended'));
  await page.context().close();
});
