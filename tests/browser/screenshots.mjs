// The README's pictures of the page: the main screen and BIG.GIF's first
// frame, in Debian's chromium (scripts/screenshots.sh runs it).
//
//   node screenshots.mjs ADDRESS OUT_FOLDER

import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const [address, out] = process.argv.slice(2);
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath, args: ['--headless=new', '--disable-gpu', '--disable-quic'] });
const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
await page.goto(address);
await page.waitForFunction(() => window.vedigra && window.vedigra.ready);
await page.waitForFunction(() => window.vedigra.shown()?.kind === 'text');
await page.waitForTimeout(300);
await page.screenshot({ path: join(out, 'web-main-screen.png') });
await page.keyboard.press('Enter');
await page.waitForTimeout(300);
await page.keyboard.press('Enter');
await page.waitForFunction(() => window.vedigra.shown()?.kind === 'graphics');
await page.waitForTimeout(300);
await page.screenshot({ path: join(out, 'web-big-gif.png') });
await browser.close();
