// What the browser tests and the size and first-frame measurement share: a loopback file
// server for build-web/, Debian's chromium through puppeteer-core, and a PNG reader.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json',
};

// Serves `root` on 127.0.0.1 (a free port), gzip-compressed when the browser asks for it, as
// a real web server would. Returns {url, close, requests}: every path asked for, in order.
// `delays` holds the milliseconds by which to hold back the answer for a path, as a slow
// network would ({'/index.wasm': 500}).
export async function serve(root, delays = {}) {
  const requests = [];
  const zipped = new Map();  // path -> gzip body, made once: compression is not page time
  const server = http.createServer(async (req, res) => {
    const held = delays[new URL(req.url, 'http://127.0.0.1').pathname];
    if (held) await new Promise(resolve => setTimeout(resolve, held));
    const url = new URL(req.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    const file = path.join(root, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'};
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(body, {level: 9}));
      body = zipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers).end(body);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    close: () => new Promise(resolve => server.close(resolve)),
  };
}

// The gzip size of a file, as the page's transfer counts it.
export function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
}

export async function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // No GPU here: WebGL 2 runs on SwiftShader. Every name but the loopback server's
    // resolves to nothing, so the game's requests to its servers never leave the machine.
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--mute-audio',
           '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
}

export const phone = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
export const landscape = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// A page of its own (fresh storage unless `context` is given) showing `url`, once its first
// frame is drawn. Console lines are kept in page.lines.
export async function open(browser, url, viewport, context) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('page error: ' + e.message));
  await page.setViewport(viewport);
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.mirabu && (window.mirabu.firstFrameMs > 0 || window.mirabu.stopped),
                             {timeout: 60000});
  const stopped = await page.evaluate(() => window.mirabu.stopped);
  if (stopped) throw new Error('the game stopped: ' + stopped + '\n' + page.lines.join('\n'));
  return page;
}

// One driver command in the page; the reply parsed.
export async function drive(page, line) {
  const text = await page.evaluate(l => window.mirabu.drive(l), line);
  return text === '' ? null : JSON.parse(text);
}

// Decodes an 8-bit, non-interlaced PNG (what the browser's screenshots are) into
// {width, height, channels, pixels}.
export function readPng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const len = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = {0: 1, 2: 3, 4: 2, 6: 4}[data[9]];
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return {width, height, channels, pixels};
}

// How much a picture shows: its distinct colours (coarsely binned) and the share of its
// most common one. A blank or one-colour canvas has a handful and a share near 1.
export function pictureStats(png) {
  const counts = new Map();
  const n = png.width * png.height;
  for (let i = 0; i < n; i++) {
    const o = i * png.channels;
    const key = ((png.pixels[o] >> 3) << 10) | ((png.pixels[o + 1] >> 3) << 5) | (png.pixels[o + 2] >> 3);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return {colours: counts.size, topShare: top / n};
}
