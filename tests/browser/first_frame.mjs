// The first frame's time in the page: from the Enter that confirms BIG.GIF's
// prompt to the graphics page handed to the canvas, as the page measures it
// (performance.now()), over several fresh pages in Debian's chromium.
//
//   node first_frame.mjs ADDRESS [RUNS]     (make serve gives the address)

import { LaunchChromium } from './chromium.mjs';
import { WaitInPage } from './lib.mjs';

const [address, runsArgument = '5'] = process.argv.slice(2);
const browser = await LaunchChromium();
const times = [];
for (let run = 0; run < Number(runsArgument); ++run) {
  const page = await browser.newPage();
  await page.goto(address);
  await WaitInPage(page, 'the main screen', () => window.vedigra && window.vedigra.ready && window.vedigra.shown()?.kind === 'text', null, 20000);
  await page.keyboard.press('Enter');  // BIG.GIF, the first entry: its prompt
  await page.waitForTimeout(200);
  await page.keyboard.press('Enter');
  await WaitInPage(page, 'the first frame', () => window.vedigra.firstFrameMs !== null);
  times.push(await page.evaluate(() => window.vedigra.firstFrameMs));
  await page.close();
}
await browser.close();
times.sort((a, b) => a - b);
console.log(`first frame of BIG.GIF after Enter: ${times.map((t) => t.toFixed(1)).join(' ')} ms; median ${times[times.length >> 1].toFixed(1)} ms`);
