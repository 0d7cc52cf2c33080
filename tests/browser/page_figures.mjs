// The page's figures, in Debian's chromium through the DevTools protocol:
//
// - CPU: the share of a core that the page's renderer process takes (its
//   cpuTime, SystemInfo.getProcessInfo) and its main thread's busy time
//   (Performance.getMetrics' TaskDuration), on the main screen, on BIG.GIF's
//   still picture and during its scroll; rounds that take the states in
//   turn, each page of each ADDRESS in the same round, medians and ranges.
//   Each ADDRESS has a browser of its own, whose processes are its page's.
// - Bytes over the wire for the page's files (Network's encodedDataLength),
//   with compression and without it (Accept-Encoding: identity), and on a
//   reload that revalidates.
//
//   node page_figures.mjs ADDRESS [ADDRESS...] [--rounds N] [--seconds S]
//
// Two addresses compare two builds of the page (say, before and after a change).

import { LaunchChromium } from './chromium.mjs';
import { WaitFor, WaitInPage } from './lib.mjs';

const words = process.argv.slice(2);
const option = (name, fallback) => {
  const at = words.indexOf(name);
  if (at < 0) return fallback;
  const [, value] = words.splice(at, 2);
  return Number(value);
};
const rounds = option('--rounds', 5);
const seconds = option('--seconds', 3);
const addresses = words;
if (addresses.length === 0) {
  console.error('usage: page_figures.mjs ADDRESS [ADDRESS...] [--rounds N] [--seconds S]');
  process.exit(2);
}

// A browser for each address: its processes are that page's alone.
const browsers = new Map();
for (const address of addresses) {
  const browser = await LaunchChromium();
  browsers.set(address, { browser, session: await browser.newBrowserCDPSession() });
}

const Median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const Percent = (share) => `${(share * 100).toFixed(1)}%`;
const Summary = (values) => `${Percent(Median(values))} (${Percent(Math.min(...values))}-${Percent(Math.max(...values))})`;

// ---- CPU ----

// A page just loaded is still compiling its WebAssembly again, optimised, in
// the background: measured once that is done.
const kSettleMilliseconds = 3000;

// Every process's CPU seconds in the browser of ADDRESS: { type, id, cpuTime }.
async function Processes(address) {
  return (await browsers.get(address).session.send('SystemInfo.getProcessInfo')).processInfo;
}

// A page of its own, and the renderer processes that came with it.
async function OpenMeasuredPage(address) {
  const before = new Set((await Processes(address)).map((p) => p.id));
  const context = await browsers.get(address).browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  await page.goto(address);
  await WaitInPage(page, 'the main screen', () => window.vedigra && window.vedigra.ready && window.vedigra.shown()?.kind === 'text', null, 20000);
  const renderers = new Set((await Processes(address)).filter((p) => p.type === 'renderer' && !before.has(p.id)).map((p) => p.id));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.waitForTimeout(kSettleMilliseconds);
  return { address, context, page, cdp, renderers };
}

// The browser's processes together (the GPU process composites, the browser
// process routes) are the page's cost, and its renderer its own part.
async function Measure(measured) {
  const sample = async () => {
    const { metrics } = await measured.cdp.send('Performance.getMetrics');
    const processes = await Processes(measured.address);
    const sum = (list) => list.reduce((total, p) => total + p.cpuTime, 0);
    return {
      task: metrics.find((m) => m.name === 'TaskDuration').value,
      renderer: sum(processes.filter((p) => measured.renderers.has(p.id))),
      all: sum(processes),
      at: performance.now(),
    };
  };
  const start = await sample();
  await new Promise((wake) => setTimeout(wake, seconds * 1000));
  const end = await sample();
  const wall = (end.at - start.at) / 1000;
  return { all: (end.all - start.all) / wall, renderer: (end.renderer - start.renderer) / wall, mainThread: (end.task - start.task) / wall };
}

// Each state reached from the one before: the main screen, BIG.GIF's still
// picture, a scroll of it (from the top, 252 rows: some five seconds), which
// a key stops once it is measured.
const kStates = [
  ['main screen', async () => {}, async () => {}],
  ['still picture', async (page) => {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(300);
    await page.keyboard.press('Enter');
    await WaitInPage(page, 'the picture', () => window.vedigra.shown()?.kind === 'graphics');
    await page.waitForTimeout(500);
  }, async () => {}],
  ['scroll', async (page) => {
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(100);
  }, async (page) => page.keyboard.press('End')],
];

const cpu = {};
for (let round = 0; round < rounds; ++round) {
  const pages = [];
  for (const address of addresses) pages.push(await OpenMeasuredPage(address));
  // The pages in turn, their order swapped every round.
  const order = round % 2 ? [...pages].reverse() : pages;
  for (const [state, reach, leave] of kStates) {
    for (const measured of order) {
      await reach(measured.page);
      (cpu[`${measured.address}\t${state}`] ||= []).push(await Measure(measured));
      await leave(measured.page);
    }
  }
  for (const measured of pages) await measured.context.close();
}
console.log(`CPU share of one core, ${rounds} rounds of ${seconds} s (median, range):`);
for (const [key, runs] of Object.entries(cpu)) {
  const [address, state] = key.split('\t');
  console.log(`  ${address} ${state.padEnd(14)} all processes ${Summary(runs.map((r) => r.all))}, its renderer ${Summary(runs.map((r) => r.renderer))}, main thread ${Summary(runs.map((r) => r.mainThread))}`);
}

// ---- Bytes over the wire ----

async function Bytes(address, identity) {
  const context = await browsers.get(address).browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (identity) await cdp.send('Network.setExtraHTTPHeaders', { headers: { 'Accept-Encoding': 'identity' } });
  const urls = new Map(), bytes = new Map(), statuses = new Map();
  cdp.on('Network.responseReceived', ({ requestId, response }) => urls.set(requestId, new URL(response.url).pathname));
  // The status on the wire (a revalidated answer is 304 there, 200 to the page).
  cdp.on('Network.responseReceivedExtraInfo', ({ requestId, statusCode }) => statuses.set(requestId, statusCode));
  cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => bytes.set(requestId, encodedDataLength));
  const Load = async (go) => {
    urls.clear();
    bytes.clear();
    statuses.clear();
    await go();
    await WaitInPage(page, 'the main screen', () => window.vedigra && window.vedigra.ready && window.vedigra.shown()?.kind === 'text', null, 20000);
    await WaitFor('every load to finish', () => [...urls.keys()].every((id) => bytes.has(id)));
    const files = {};
    for (const [id, path] of urls) files[path] = { bytes: bytes.get(id), status: statuses.get(id) };
    return files;
  };
  const first = await Load(() => page.goto(address));
  const again = await Load(() => page.reload());
  await context.close();
  return { first, again };
}

const Total = (files) => Object.values(files).reduce((sum, file) => sum + file.bytes, 0);
for (const address of addresses) {
  const plain = await Bytes(address, true);
  const compressed = await Bytes(address, false);
  console.log(`Bytes over the wire, ${address} (headers included):`);
  for (const path of Object.keys(compressed.first).sort()) {
    const p = plain.first[path]?.bytes ?? 0, c = compressed.first[path].bytes;
    console.log(`  ${path.padEnd(20)} ${String(p).padStart(8)} plain ${String(c).padStart(8)} compressed (${Percent(c / p)})`);
  }
  const statuses = Object.values(compressed.again).map((file) => file.status);
  console.log(`  total ${Total(plain.first)} plain, ${Total(compressed.first)} compressed; a reload: ${Total(compressed.again)} (${statuses.filter((s) => s === 304).length} of ${statuses.length} answers 304)`);
}

for (const { browser } of browsers.values()) await browser.close();
