#!/usr/bin/env node
// Serves the web page's folder on 127.0.0.1, for make serve and the browser
// tests. Only files inside the folder are served (a link that leads out of it
// is not followed), each with its type (the browser compiles .wasm only when
// it comes as application/wasm).
//
//   node scripts/serve-web.mjs FOLDER [PORT]    (PORT 0: any free port)
//
// Prints "Vedigra: http://127.0.0.1:PORT/" once it listens.

import { createReadStream, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, sep } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.gif': 'image/gif',
};

const [folderArgument, portArgument = '8437'] = process.argv.slice(2);
if (!folderArgument) {
  console.error('usage: serve-web.mjs FOLDER [PORT]');
  process.exit(2);
}
let root;
try {
  root = realpathSync(folderArgument);
} catch {
  console.error(`serve-web.mjs: no folder ${folderArgument}`);
  process.exit(2);
}

function FileOf(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://host').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  try {
    const file = realpathSync(join(root, path));
    if (!file.startsWith(root + sep)) return null;
    return statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

const server = createServer((request, response) => {
  const file = request.method === 'GET' || request.method === 'HEAD' ? FileOf(request.url) : null;
  if (!file) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found\n');
    return;
  }
  response.writeHead(200, {
    'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
  });
  if (request.method === 'HEAD') response.end();
  else createReadStream(file).on('error', () => response.destroy()).pipe(response);
});

server.listen(Number(portArgument), '127.0.0.1', () => {
  console.log(`Vedigra: http://127.0.0.1:${server.address().port}/`);
});
