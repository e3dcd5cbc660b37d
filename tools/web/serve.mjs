// The page's web server: serves a built page folder (build-web/) on 127.0.0.1 as a static
// host should. A file is sent as its precompressed copy (.br, else .gz, which the build
// writes beside it) when the browser takes that encoding; the files of one build, named by
// its version (v/VERSION/...), may be kept for ever; the page, its manifest, its service
// worker and the content beside it are asked for again each time (answered "304 Not
// Modified" when unchanged).
//   node tools/web/serve.mjs FOLDER [PORT]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.wav': 'audio/wav',
};

// What a request gets: {status, headers, file} (file: what to send, null for none).
export function answer(root, method, urlPath, requestHeaders) {
  if (method !== 'GET' && method !== 'HEAD') return {status: 405, headers: {Allow: 'GET, HEAD'}, file: null};
  let name;
  try {
    name = decodeURIComponent(urlPath === '/' ? '/index.html' : urlPath);
  } catch {
    return {status: 400, headers: {}, file: null};
  }
  const file = path.join(root, name);
  const ext = path.extname(file);
  // Only what the build made to be served: not the build's own files, nor the copies.
  if (!file.startsWith(root + path.sep) || name.includes('\0') || !types[ext] || ext === '.br' || ext === '.gz' ||
      !fs.existsSync(file) || !fs.statSync(file).isFile())
    return {status: 404, headers: {}, file: null};
  const accepts = String(requestHeaders['accept-encoding'] || '');
  let sent = file;
  const headers = {'Content-Type': types[ext], 'Vary': 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff'};
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (new RegExp(`\\b${encoding}\\b`).test(accepts) && fs.existsSync(file + suffix)) {
      sent = file + suffix;
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  const stat = fs.statSync(sent);
  headers['Cache-Control'] = /^\/v\/[^/]+\//.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache';
  headers['ETag'] = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${headers['Content-Encoding'] ? '-' + headers['Content-Encoding'] : ''}"`;
  headers['Last-Modified'] = stat.mtime.toUTCString();
  if (requestHeaders['if-none-match'] === headers['ETag']) return {status: 304, headers, file: null};
  headers['Content-Length'] = stat.size;
  return {status: 200, headers, file: method === 'HEAD' ? null : sent};
}

// Sends the answer for `req` on `res`.
export function handle(root, req, res) {
  const url = new URL(req.url, 'http://127.0.0.1');
  const a = answer(root, req.method, url.pathname, req.headers);
  res.writeHead(a.status, a.headers);
  if (a.file) fs.createReadStream(a.file).pipe(res);
  else res.end();
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const root = path.resolve(process.argv[2] || 'build-web');
  const port = Number(process.argv[3] || 8080);
  http.createServer((req, res) => handle(root, req, res)).listen(port, '127.0.0.1', () =>
    console.log(`serving ${path.basename(root)}/ at http://127.0.0.1:${port}/ (Ctrl-C stops)`));
}
