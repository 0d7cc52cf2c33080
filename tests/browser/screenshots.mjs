// The README's pictures of the page, in Debian's chromium
// (scripts/screenshots.sh runs it): the main screen and BIG.GIF's first frame
// on a desktop, and the page on a phone (touch emulation, 390x844): the main
// screen upright, BIG.GIF held sideways.
//
//   node screenshots.mjs ADDRESS OUT_FOLDER

import { join } from 'node:path';
import { LaunchChromium } from './chromium.mjs';
import { kPhone, kPhoneLandscape, WaitInPage } from './lib.mjs';

const [address, out] = process.argv.slice(2);
const browser = await LaunchChromium();

async function Open(options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(address);
  await WaitInPage(page, 'the main screen', () => window.vedigra && window.vedigra.ready && window.vedigra.shown()?.kind === 'text', null, 20000);
  await page.waitForTimeout(300);
  return page;
}

async function ShowBigGif(page) {
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  await page.keyboard.press('Enter');
  await WaitInPage(page, 'the picture', () => window.vedigra.shown()?.kind === 'graphics');
  await page.waitForTimeout(300);
}

const desktop = await Open({ viewport: { width: 1000, height: 800 } });
await desktop.screenshot({ path: join(out, 'web-main-screen.png') });
await ShowBigGif(desktop);
await desktop.screenshot({ path: join(out, 'web-big-gif.png') });

const phone = await Open(kPhone);
await phone.screenshot({ path: join(out, 'web-phone-portrait.png') });
const sideways = await Open(kPhoneLandscape);
await ShowBigGif(sideways);
await sideways.screenshot({ path: join(out, 'web-phone-landscape.png') });
await browser.close();
