// Debian's chromium, headless, for the page's tests and tools: playwright-core
// drives it and never downloads a browser of its own.

import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export function LaunchChromium(moreArguments = []) {
  let executablePath;
  try {
    executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH (scripts/install-deps.sh test)');
  }
  return chromium.launch({ executablePath, args: ['--headless=new', '--disable-gpu', '--disable-quic', ...moreArguments] });
}
