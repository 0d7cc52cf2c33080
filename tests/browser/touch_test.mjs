// The page on a phone (touch emulation: hasTouch, isMobile, 390x844) and at
// the sizes it must fit: the key bar's keys, a swipe and a tap in the
// picture, the system keyboard's text field, and layouts whose 4:3 box is
// whole, with nothing that scrolls or zooms.
//
//   node touch_test.mjs SITE

import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { test } from 'node:test';
import {
  GraphicsBits, HighlightedEntry, kPhone, kPhoneLandscape, OpenPage, PolicyViolations, ServePage, WaitFor, WaitForKind, WaitForRow,
} from './lib.mjs';

const [site] = process.argv.slice(2).map((path) => resolve(path));
const served = ServePage(site);

// Counts the keys the page hands the module. An export of emscripten's puts
// itself in its place on its first call: called once first (with no key).
const CountKeys = (page) => page.evaluate(() => {
  const module = window.vedigra.module;
  for (const which of [0, 1]) module.stringToUTF8('', module._vedigra_page_text(which), 128);
  module._vedigra_key_down(0);
  const keyDown = module._vedigra_key_down;
  window.keysSent = 0;
  module._vedigra_key_down = (modifiers) => {
    ++window.keysSent;
    return keyDown(modifiers);
  };
});
const KeysSent = (page) => page.evaluate(() => window.keysSent);

async function Centre(page, locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function Tap(page, name) {
  const { x, y } = await Centre(page, page.getByRole('button', { name, exact: true }));
  await page.touchscreen.tap(x, y);
}

// A finger from one point to another, in steps, through the DevTools protocol.
async function Swipe(page, from, to, steps = 8) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [from] });
  for (let step = 1; step <= steps; ++step) {
    const x = from.x + ((to.x - from.x) * step) / steps, y = from.y + ((to.y - from.y) * step) / steps;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Holds a finger on a point for some time.
async function Hold(page, point, milliseconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await new Promise((wake) => setTimeout(wake, milliseconds));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const Same = (a, b) => a.bits.length === b.bits.length && a.bits.every((bit, i) => bit === b.bits[i]);

test('on a phone: the key bar shows BIG.GIF, a swipe scrolls it, a tap stops it, Esc gives the list back', async () => {
  const page = await OpenPage(served.browser, served.address, kPhone);
  assert.ok(await page.isVisible('#key-bar'), 'the key bar, where the pointer is coarse');
  for (const name of ['Esc', 'Invio', 'Inizio', 'Fine', 'Pagina su', 'Pagina giù', 'Cursore su', 'Cursore giù',
                      'Cursore a sinistra', 'Cursore a destra', 'Alt-S, parametri immagine', 'Alt-D, parametri di partenza',
                      'Alt-V, suono', 'Unità: Ctrl-A … Ctrl-L', 'Tastiera del sistema, per le lettere'])
    assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);

  await Tap(page, 'Invio');
  await WaitForRow(page, 2, /Nome: BIG /);
  await Tap(page, 'Invio');
  await WaitForKind(page, 'graphics');
  const first = await GraphicsBits(page);

  const monitor = await page.locator('#monitor').boundingBox();
  const centre = { x: monitor.x + monitor.width / 2, y: monitor.y + monitor.height / 2 };
  await Swipe(page, { x: centre.x, y: centre.y + 60 }, { x: centre.x, y: centre.y - 60 });
  await WaitFor('the picture to scroll', async () => !Same(await GraphicsBits(page), first));
  await page.touchscreen.tap(centre.x, centre.y);
  await page.waitForTimeout(100);
  const stopped = await GraphicsBits(page);
  await page.waitForTimeout(400);
  assert.ok(Same(await GraphicsBits(page), stopped), 'the tap stopped the scroll');
  assert.ok(!Same(stopped, first));
  // Down then up: back at the top.
  await Swipe(page, { x: centre.x, y: centre.y - 60 }, { x: centre.x, y: centre.y + 60 });
  await WaitFor('the picture back at the top', async () => Same(await GraphicsBits(page), first));

  await Tap(page, 'Esc');
  await WaitForKind(page, 'text');
  await WaitForRow(page, 12, /BIG\.GIF/);
  const zoom = await page.evaluate(() => [window.visualViewport.scale, window.scrollX, window.scrollY]);
  assert.deepEqual(zoom, [1, 0, 0], 'no zoom, no scroll');
  assert.deepEqual(await PolicyViolations(page), [], 'the page meets its Content-Security-Policy');
  await page.context().close();
});

test("on a phone: the system keyboard's field types letters that move the marker", async () => {
  const page = await OpenPage(served.browser, served.address, kPhone);
  await CountKeys(page);
  await Tap(page, 'Tastiera del sistema, per le lettere');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  assert.equal(await page.getAttribute('[aria-label="Tastiera del sistema, per le lettere"]', 'aria-pressed'), 'true');
  // As a phone's keyboard writes: input, no keydown of its letter.
  await page.keyboard.insertText('r');
  await WaitFor('the marker on RAMP.GIF', async () => (await HighlightedEntry(page)) === 'RAMP.GIF');
  assert.equal(await page.inputValue('#typing'), '', 'the field emptied');
  // A hardware keyboard on a tablet: each letter once.
  await page.keyboard.type('d');
  await WaitFor('the marker on DAMAGED.GIF', async () => (await HighlightedEntry(page)) === 'DAMAGED.GIF');
  assert.equal(await KeysSent(page), 2, 'one keystroke a letter');
  // The keys of the bar leave the system keyboard up.
  await Tap(page, 'Cursore a destra');
  await WaitFor('the marker on INTERLAC.GIF', async () => (await HighlightedEntry(page)) === 'INTERLAC.GIF');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  // A control of the page used meanwhile gives the field its focus back, and
  // the key says so: the next tap puts the system keyboard away.
  const typingKey = '[aria-label="Tastiera del sistema, per le lettere"]';
  const { x, y } = await Centre(page, page.locator('#phosphor'));
  await page.touchscreen.tap(x, y);
  await page.selectOption('#phosphor', 'amber');
  await WaitFor('the field focused again', () => page.evaluate(() => document.activeElement.id === 'typing'));
  await WaitFor('the key pressed', async () => (await page.getAttribute(typingKey, 'aria-pressed')) === 'true');
  await Tap(page, 'Tastiera del sistema, per le lettere');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'monitor');
  await WaitFor('the key let go', async () => (await page.getAttribute(typingKey, 'aria-pressed')) === 'false');
  await page.context().close();
});

test('on a phone: a key held repeats; the drive key changes drive', async () => {
  const page = await OpenPage(served.browser, served.address, kPhone);
  await CountKeys(page);
  await Hold(page, await Centre(page, page.getByRole('button', { name: 'Cursore a destra', exact: true })), 1200);
  const held = await KeysSent(page);
  assert.ok(held >= 5, `${held} keys in 1.2 s`);
  await page.waitForTimeout(300);
  assert.equal(await KeysSent(page), held, 'no more once let go');

  await Tap(page, 'Unità: Ctrl-A … Ctrl-L');
  assert.ok(await page.isVisible('#drives'));
  await page.touchscreen.tap(200, 600);  // elsewhere: closed, no drive chosen
  assert.ok(await page.isHidden('#drives'));
  await Tap(page, 'Unità: Ctrl-A … Ctrl-L');
  await Tap(page, 'Ctrl-A, unità A:');
  await WaitForRow(page, 10, /A:\\\*\.GIF/);
  assert.ok(await page.isHidden('#drives'));
  await page.context().close();
});

// The monitor's box, the key bar's and the page's scroll extent.
function Measure(page) {
  return page.evaluate(() => {
    const box = (id) => {
      const element = document.getElementById(id);
      return element.hidden ? null : element.getBoundingClientRect().toJSON();
    };
    const root = document.documentElement;
    return {
      monitor: box('monitor'), bar: box('key-bar'), controls: [...document.querySelectorAll('#controls button, #controls select')].map((c) => c.getBoundingClientRect().toJSON()),
      width: window.innerWidth, height: window.innerHeight, scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
    };
  });
}

function AssertWithin(what, box, width, height) {
  assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, `${what} within ${width}x${height}: ${JSON.stringify(box)}`);
}

const kLayouts = [
  { name: 'a phone, portrait, 390x844', options: kPhone, minimumWidth: 360, bar: true },
  { name: 'a phone, landscape, 844x390', options: kPhoneLandscape, minimumWidth: 460, bar: true },
  { name: 'a desktop window of 800x600', options: { viewport: { width: 800, height: 600 } }, minimumWidth: 600, bar: false },
];
for (const { name, options, minimumWidth, bar } of kLayouts) {
  test(`the layout fits ${name}: the whole 4:3 box, the bar, nothing to scroll`, async () => {
    const page = await OpenPage(served.browser, served.address, options);
    const m = await Measure(page);
    AssertWithin('the monitor', m.monitor, m.width, m.height);
    assert.ok(Math.abs(m.monitor.width / m.monitor.height - 4 / 3) < 0.01, `4:3: ${m.monitor.width}x${m.monitor.height}`);
    assert.ok(m.monitor.width >= minimumWidth, `${m.monitor.width} px wide`);
    assert.ok(m.scrollWidth <= m.width && m.scrollHeight <= m.height, `scrolls: ${m.scrollWidth}x${m.scrollHeight}`);
    for (const control of m.controls) AssertWithin('a control', control, m.width, m.height);
    assert.equal(Boolean(m.bar), bar, 'the key bar shown');
    if (bar) {
      AssertWithin('the key bar', m.bar, m.width, m.height);
      assert.ok(m.bar.bottom >= m.height - 20, `the bar at the bottom, for a thumb: ${m.bar.bottom} of ${m.height}`);
    } else {
      const tops = new Set(m.controls.map((control) => Math.round(control.top + control.height / 2)));
      assert.equal(tops.size, 1, 'the controls on one line');
      // The bar by its button fits too.
      await page.click('#keys-button');
      const withBar = await WaitFor('the monitor fitted again', async () => {
        const now = await Measure(page);
        return now.bar && now.bar.bottom <= m.height && now;
      });
      AssertWithin('the key bar', withBar.bar, m.width, m.height);
      AssertWithin('the monitor', withBar.monitor, m.width, m.height);
      assert.ok(withBar.scrollHeight <= m.height);
    }
    if (options.hasTouch) {
      // A double tap on the screen and on the bar, a swipe on the page: no zoom, no scroll.
      const monitor = m.monitor;
      const point = { x: monitor.left + monitor.width / 2, y: monitor.top + monitor.height / 2 };
      for (let i = 0; i < 2; ++i) await page.touchscreen.tap(point.x, point.y);
      // The bar's empty cell, beside the Up key.
      const keyBar = m.bar;
      for (let i = 0; i < 2; ++i) await page.touchscreen.tap(keyBar.left + (keyBar.width * 2.5) / 6, keyBar.top + keyBar.height / 2);
      const status = await page.locator('#status').boundingBox();
      const from = { x: status.x + status.width / 2, y: status.y + status.height / 2 };
      await Swipe(page, from, { x: from.x - 30, y: Math.max(5, from.y - 200) });
      await page.waitForTimeout(300);
      const zoom = await page.evaluate(() => [window.visualViewport.scale, window.scrollX, window.scrollY]);
      assert.deepEqual(zoom, [1, 0, 0], 'no zoom, no scroll');
    }
    await page.context().close();
  });
}
