// scripts/serve-web.mjs: what it serves, with which type, and what it never
// serves: a path out of the folder, a link that leads out of it, a folder.
//
//   node serve_test.mjs

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const serveScript = new URL('../../scripts/serve-web.mjs', import.meta.url).pathname;
const work = mkdtempSync(join(tmpdir(), 'vedigra-serve-'));
const site = join(work, 'site');
let server;
let port;

before(async () => {
  mkdirSync(join(site, 'sub'), { recursive: true });
  writeFileSync(join(site, 'index.html'), 'page');
  writeFileSync(join(site, 'vedigra-web.wasm'), 'wasm');
  writeFileSync(join(site, 'sub', 'page.js'), 'script');
  writeFileSync(join(work, 'secret.txt'), 'secret');
  symlinkSync(join(work, 'secret.txt'), join(site, 'out.txt'));
  symlinkSync('sub/page.js', join(site, 'in.js'));
  server = spawn(process.execPath, [serveScript, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  port = await new Promise((resolvePort, reject) => {
    let said = '';
    server.stdout.on('data', (bytes) => {
      said += bytes;
      const found = said.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) resolvePort(Number(found[1]));
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
});

after(() => {
  if (server) server.kill();
  rmSync(work, { recursive: true, force: true });
});

// The status, type and body of a GET of PATH, sent as it stands (no "..").
function Get(path) {
  return new Promise((resolveAnswer, reject) => {
    request({ host: '127.0.0.1', port, path }, (response) => {
      let body = '';
      response.on('data', (bytes) => (body += bytes));
      response.on('end', () => resolveAnswer([response.statusCode, response.headers['content-type'], body]));
    }).on('error', reject).end();
  });
}

test('the files of the folder, each with its type', async () => {
  assert.deepEqual(await Get('/'), [200, 'text/html; charset=utf-8', 'page']);
  assert.deepEqual(await Get('/vedigra-web.wasm'), [200, 'application/wasm', 'wasm']);
  assert.deepEqual(await Get('/sub/page.js'), [200, 'text/javascript; charset=utf-8', 'script']);
  assert.deepEqual(await Get('/in.js'), [200, 'text/javascript; charset=utf-8', 'script']);
});

test('nothing outside the folder, nor a folder, nor what is not there', async () => {
  for (const path of ['/../secret.txt', '/sub/../../secret.txt', '/..%2fsecret.txt', '/sub%2f..%2f..%2fsecret.txt',
                      '/out.txt', '/sub', '/sub/', '/missing.js', '/%00', '/%E0%A4%A']) {
    const [status, , body] = await Get(path);
    assert.equal(status, 404, `${path}: ${status} ${body}`);
  }
});
