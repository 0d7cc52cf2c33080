#!/usr/bin/env node
// Serves the web page's folder on 127.0.0.1, for make serve and the browser
// tests. Only files inside the folder are served (a link that leads out of it
// is not followed), each with its type: the browser compiles .wasm as it
// arrives only when it comes as application/wasm.
//
// Every answer carries an ETag and a Last-Modified, and a request that has
// the file already (If-None-Match, If-Modified-Since) gets 304; Cache-Control
// no-cache has the browser ask each time. A body is sent compressed, brotli or
// gzip, where the browser accepts it and it gets smaller. The headers say
// X-Content-Type-Options: nosniff, the Content-Security-Policy that the page's
// index.html declares in its meta, and Access-Control-Allow-Origin: * (the
// files are public, and a sandboxed frame, whose origin is opaque, fetches
// them from another origin). GET and HEAD only, other methods 405; a folder
// asked without its slash is redirected to it.
//
//   node scripts/serve-web.mjs FOLDER [PORT]    (PORT 0: any free port; 8437 if not given)
//
// Prints "Vedigra: http://127.0.0.1:PORT/" once it listens. A port in use,
// or not a port: one line on stderr, and exit 1.

import { createHash } from 'node:crypto';
import { readFileSync, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.gif': 'image/gif',
};
// Already compressed: sent as they are.
const kStored = new Set(['.png', '.gif']);
const kMaxCachedBytes = 32 * 1024 * 1024;

function Fail(line) {
  console.error(`serve-web.mjs: ${line}`);
  process.exit(1);
}

const [folderArgument, portArgument = '8437'] = process.argv.slice(2);
if (!folderArgument) {
  console.error('usage: serve-web.mjs FOLDER [PORT]');
  process.exit(2);
}
if (!/^\d{1,5}$/.test(portArgument) || Number(portArgument) > 65535)
  Fail(`${JSON.stringify(portArgument)} is not a port (0 to 65535)`);
const port = Number(portArgument);
let root;
try {
  root = realpathSync(folderArgument);
  if (!statSync(root).isDirectory()) throw new Error();
} catch {
  Fail(`no folder ${folderArgument}`);
}

// The policy the page declares for itself, sent as a header too.
let contentSecurityPolicy = null;
try {
  const declared = readFileSync(join(root, 'index.html'), 'utf8')
    .match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)"/i);
  if (declared) contentSecurityPolicy = declared[1];
} catch {}

// What a URL's path names: { file, stat } inside the folder, { folder }
// for a folder asked without its slash, or null.
function Find(pathname) {
  let path;
  try {
    path = decodeURIComponent(pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const asked = path.endsWith('/') ? path + 'index.html' : path;
  try {
    const file = realpathSync(join(root, asked));
    if (file !== root && !file.startsWith(root + sep)) return null;
    const stat = statSync(file);
    if (stat.isDirectory()) return path.endsWith('/') ? null : { folder: true };
    return stat.isFile() ? { file, stat } : null;
  } catch {
    return null;
  }
}

// Each file's bodies and tags, kept while it stays the same.
const cache = new Map();
function Representations(file, stat) {
  const known = cache.get(file);
  if (known && known.mtimeMs === stat.mtimeMs && known.size === stat.size) return known;
  const body = readFileSync(file);
  const tag = createHash('sha256').update(body).digest('base64url').slice(0, 22);
  const entry = { mtimeMs: stat.mtimeMs, size: stat.size, identity: { body, etag: `"${tag}"` } };
  if (!kStored.has(extname(file))) {
    const br = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } });
    const gzip = gzipSync(body, { level: 9 });
    if (br.length < body.length) entry.br = { body: br, etag: `"${tag}-br"` };
    if (gzip.length < body.length) entry.gzip = { body: gzip, etag: `"${tag}-gz"` };
  }
  if (body.length <= kMaxCachedBytes) cache.set(file, entry);
  return entry;
}

// The codings the request accepts, by their q-values ("gzip;q=0" refuses gzip).
function Accepted(header) {
  const accepted = new Map();
  for (const part of (header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = parameters.map((p) => p.trim().match(/^q=([\d.]+)$/)).find(Boolean);
    accepted.set(name, q ? Number(q[1]) : 1);
  }
  const takes = (name) => (accepted.has(name) ? accepted.get(name) > 0 : accepted.has('*') && accepted.get('*') > 0);
  return takes;
}

function Fresh(request, representation, modified) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) {
    return tags.split(',').some((tag) => {
      const bare = tag.trim().replace(/^W\//, '');
      return bare === '*' || bare === representation.etag;
    });
  }
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(modified / 1000) <= Math.floor(since / 1000);
}

const server = createServer((request, response) => {
  const common = { 'X-Content-Type-Options': 'nosniff', 'Access-Control-Allow-Origin': '*' };
  const Answer = (status, headers, body = '') => {
    response.writeHead(status, { ...common, ...headers });
    response.end(request.method === 'HEAD' ? undefined : body);
  };
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    Answer(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }, 'method not allowed\n');
    return;
  }
  let url;
  try {
    // The target as a path ("//x" is the path //x, not the host x), or an absolute URL.
    url = request.url.startsWith('/') ? new URL(`http://host${request.url}`) : new URL(request.url);
  } catch {
    Answer(400, { 'Content-Type': 'text/plain' }, 'bad request\n');
    return;
  }
  const found = Find(url.pathname);
  if (found && found.folder) {
    // One leading slash, so that the address stays on this server.
    Answer(301, { Location: `/${url.pathname.replace(/^\/+/, '')}/${url.search}`, 'Content-Type': 'text/plain' }, 'moved\n');
    return;
  }
  if (!found) {
    Answer(404, { 'Content-Type': 'text/plain' }, 'not found\n');
    return;
  }
  let entry;
  try {
    entry = Representations(found.file, found.stat);
  } catch {
    Answer(404, { 'Content-Type': 'text/plain' }, 'not found\n');
    return;
  }
  const takes = Accepted(request.headers['accept-encoding']);
  const coding = entry.br && takes('br') ? 'br' : entry.gzip && takes('gzip') ? 'gzip' : null;
  const representation = coding ? entry[coding] : entry.identity;
  const headers = {
    'Content-Type': kTypes[extname(found.file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: representation.etag,
    'Last-Modified': new Date(found.stat.mtimeMs).toUTCString(),
  };
  if (entry.br || entry.gzip) headers.Vary = 'Accept-Encoding';
  if (coding) headers['Content-Encoding'] = coding;
  if (contentSecurityPolicy && headers['Content-Type'].startsWith('text/html'))
    headers['Content-Security-Policy'] = contentSecurityPolicy;
  if (Fresh(request, representation, found.stat.mtimeMs)) {
    response.writeHead(304, { ...common, ...headers });
    response.end();
    return;
  }
  headers['Content-Length'] = representation.body.length;
  Answer(200, headers, representation.body);
});

server.on('error', (error) => {
  if (error.code === 'EADDRINUSE') Fail(`port ${port} is in use (make serve WEBPORT=N for another)`);
  if (error.code === 'EACCES') Fail(`port ${port} is not open to this user (make serve WEBPORT=N for another)`);
  Fail(`cannot listen on port ${port}: ${error.message}`);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`Vedigra: http://127.0.0.1:${server.address().port}/`);
});
