// scripts/serve-web.mjs: what it serves, with which type and headers, what it
// never serves (a path out of the folder, a link that leads out of it), and
// how it fails to start.
//
//   node serve_test.mjs

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { kServeScript, StartServer } from './lib.mjs';

const work = mkdtempSync(join(tmpdir(), 'vedigra-serve-'));
const site = join(work, 'site');
const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const kPage = `<!doctype html><meta http-equiv="Content-Security-Policy" content="${kPolicy}">page`;
const kScript = 'console.log("a script that compresses well");\n'.repeat(200);
let server;
let port;

before(async () => {
  mkdirSync(join(site, 'sub'), { recursive: true });
  mkdirSync(join(site, 'empty'), { recursive: true });
  writeFileSync(join(site, 'index.html'), kPage);
  writeFileSync(join(site, 'vedigra-web.wasm'), 'wasm');
  writeFileSync(join(site, 'sub', 'page.js'), 'script');
  writeFileSync(join(site, 'sub', 'index.html'), 'sub page');
  writeFileSync(join(site, 'big.js'), kScript);
  writeFileSync(join(site, 'picture.gif'), 'GIF89a'.repeat(100));
  writeFileSync(join(work, 'secret.txt'), 'secret');
  symlinkSync(join(work, 'secret.txt'), join(site, 'out.txt'));
  symlinkSync('sub/page.js', join(site, 'in.js'));
  let address;
  ({ server, address } = await StartServer(site));
  port = Number(new URL(address).port);
});

after(() => {
  if (server) server.kill();
  rmSync(work, { recursive: true, force: true });
});

// The status, headers and body (bytes) of a request for PATH, sent as it stands (no "..").
function Ask(path, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolveAnswer, reject) => {
    request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (bytes) => chunks.push(bytes));
      response.on('end', () => resolveAnswer({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

async function Get(path) {
  const { status, headers, body } = await Ask(path);
  return [status, headers['content-type'], body.toString()];
}

test('the files of the folder, each with its type', async () => {
  assert.deepEqual(await Get('/'), [200, 'text/html; charset=utf-8', kPage]);
  assert.deepEqual(await Get('/vedigra-web.wasm'), [200, 'application/wasm', 'wasm']);
  assert.deepEqual(await Get('/sub/page.js'), [200, 'text/javascript; charset=utf-8', 'script']);
  assert.deepEqual(await Get('/in.js'), [200, 'text/javascript; charset=utf-8', 'script']);
  assert.deepEqual(await Get('/sub/'), [200, 'text/html; charset=utf-8', 'sub page']);
});

test('nothing outside the folder, nor a folder without its page, nor what is not there', async () => {
  for (const path of ['/../secret.txt', '/sub/../../secret.txt', '/..%2fsecret.txt', '/sub%2f..%2f..%2fsecret.txt',
                      '/out.txt', '/empty/', '/missing.js', '/%00', '/%E0%A4%A', '/sub/page.js%00.html']) {
    const [status, , body] = await Get(path);
    assert.equal(status, 404, `${path}: ${status} ${body}`);
  }
});

test('a folder without its slash is redirected to it, on this server', async () => {
  for (const [path, location] of [['/sub', '/sub/'], ['/sub?x=1', '/sub/?x=1'], ['//sub', '/sub/'], ['/empty', '/empty/']]) {
    const { status, headers } = await Ask(path);
    assert.equal(status, 301, path);
    assert.equal(headers.location, location, path);
  }
});

test('every answer says nosniff; the page has its own policy as a header', async () => {
  for (const path of ['/', '/big.js', '/missing.js']) {
    const { headers } = await Ask(path);
    assert.equal(headers['x-content-type-options'], 'nosniff', path);
    assert.equal(headers['access-control-allow-origin'], '*', path);
  }
  assert.equal((await Ask('/')).headers['content-security-policy'], kPolicy);
  assert.equal((await Ask('/big.js')).headers['content-security-policy'], undefined);
});

test('brotli or gzip where the browser takes it and the body gets smaller', async () => {
  const cases = [
    ['gzip, deflate, br', 'br', brotliDecompressSync],
    ['gzip', 'gzip', gunzipSync],
    ['br;q=0, gzip;q=0.5', 'gzip', gunzipSync],
    ['*', 'br', brotliDecompressSync],
    ['identity', undefined, (body) => body],
    ['', undefined, (body) => body],
    ['br;q=0, gzip;q=0', undefined, (body) => body],
  ];
  for (const [accept, coding, decode] of cases) {
    const { status, headers, body } = await Ask('/big.js', { headers: { 'Accept-Encoding': accept } });
    assert.equal(status, 200, accept);
    assert.equal(headers['content-encoding'], coding, accept);
    assert.equal(headers.vary, 'Accept-Encoding');
    assert.equal(Number(headers['content-length']), body.length, accept);
    assert.equal(decode(body).toString(), kScript, accept);
    if (coding) assert.ok(body.length < kScript.length / 10, `${accept}: ${body.length} bytes`);
  }
  // A GIF is compressed already.
  const gif = await Ask('/picture.gif', { headers: { 'Accept-Encoding': 'br, gzip' } });
  assert.equal(gif.headers['content-encoding'], undefined);
});

test('ETag and Last-Modified: a request that has the file gets 304', async () => {
  for (const accept of ['br', 'gzip', '']) {
    const first = await Ask('/big.js', { headers: { 'Accept-Encoding': accept } });
    const { etag } = first.headers;
    assert.match(etag, /^"[\w-]+"$/);
    assert.equal(first.headers['cache-control'], 'no-cache');
    const again = await Ask('/big.js', { headers: { 'Accept-Encoding': accept, 'If-None-Match': etag } });
    assert.equal(again.status, 304, accept);
    assert.equal(again.body.length, 0);
    assert.equal(again.headers.etag, etag);
    const weak = await Ask('/big.js', { headers: { 'Accept-Encoding': accept, 'If-None-Match': `"other", W/${etag}` } });
    assert.equal(weak.status, 304, `${accept}, a weak tag in a list`);
    const other = await Ask('/big.js', { headers: { 'Accept-Encoding': accept, 'If-None-Match': '"other"' } });
    assert.equal(other.status, 200, accept);
  }
  const tags = new Set();
  for (const accept of ['br', 'gzip', '']) tags.add((await Ask('/big.js', { headers: { 'Accept-Encoding': accept } })).headers.etag);
  assert.equal(tags.size, 3, 'each coding its own tag');

  const { headers } = await Ask('/big.js');
  const modified = headers['last-modified'];
  assert.ok(!Number.isNaN(Date.parse(modified)), modified);
  assert.equal((await Ask('/big.js', { headers: { 'If-Modified-Since': modified } })).status, 304);
  const before = new Date(Date.parse(modified) - 10000).toUTCString();
  assert.equal((await Ask('/big.js', { headers: { 'If-Modified-Since': before } })).status, 200);
});

test('GET and HEAD; any other method 405', async () => {
  const head = await Ask('/big.js', { method: 'HEAD' });
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(Number(head.headers['content-length']), kScript.length);
  for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH']) {
    const { status, headers } = await Ask('/', { method });
    assert.equal(status, 405, method);
    assert.equal(headers.allow, 'GET, HEAD');
  }
});

test('a port in use, or not a port: one line, exit 1', () => {
  const cases = [
    [String(port), /^serve-web\.mjs: port \d+ is in use \(make serve WEBPORT=N for another\)\n$/],
    ['65536', /^serve-web\.mjs: "65536" is not a port \(0 to 65535\)\n$/],
    ['http', /^serve-web\.mjs: "http" is not a port \(0 to 65535\)\n$/],
    ['-1', /^serve-web\.mjs: "-1" is not a port \(0 to 65535\)\n$/],
  ];
  for (const [argument, line] of cases) {
    const run = spawnSync(process.execPath, [kServeScript, site, argument], { encoding: 'utf8', timeout: 10000 });
    assert.equal(run.status, 1, argument);
    assert.match(run.stderr, line, argument);
    assert.equal(run.stdout, '', argument);
  }
  const missing = spawnSync(process.execPath, [kServeScript, join(work, 'nowhere'), '0'], { encoding: 'utf8' });
  assert.equal(missing.status, 1);
  assert.match(missing.stderr, /^serve-web\.mjs: no folder .*nowhere\n$/);
});
