// The README's pictures of the page: the main screen and BIG.GIF's first
// frame, in Debian's chromium (scripts/screenshots.sh runs it).
//
//   node screenshots.mjs ADDRESS OUT_FOLDER

import { join } from 'node:path';
import { LaunchChromium } from './chromium.mjs';
import { WaitInPage } from './lib.mjs';

const [address, out] = process.argv.slice(2);
const browser = await LaunchChromium();
const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
await page.goto(address);
await WaitInPage(page, 'the main screen', () => window.vedigra && window.vedigra.ready && window.vedigra.shown()?.kind === 'text', null, 20000);
await page.waitForTimeout(300);
await page.screenshot({ path: join(out, 'web-main-screen.png') });
await page.keyboard.press('Enter');
await page.waitForTimeout(300);
await page.keyboard.press('Enter');
await WaitInPage(page, 'the picture', () => window.vedigra.shown()?.kind === 'graphics');
await page.waitForTimeout(300);
await page.screenshot({ path: join(out, 'web-big-gif.png') });
await browser.close();
