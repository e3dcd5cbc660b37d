// What the browser tests and the size and first-frame measurement share: a loopback file
// server for build-web/, Debian's chromium through puppeteer-core, and a PNG reader.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import {handle} from '../../tools/web/serve.mjs';

// Serves `root` on 127.0.0.1 (a free port) as ./web.sh does (tools/web/serve.mjs: the
// build's precompressed files, its cache headers). Returns {url, close, requests, kept,
// setDown}: `requests`, every path the page asked for, in order; `kept`, those the service
// worker fetched in the background to keep them for an offline start; setDown(true) makes
// the server drop every connection, as a lost network would. `delays` holds the
// milliseconds by which to hold back the answer for a path, as a slow network would
// ({'/index.wasm': 500}; a path that ends with the key).
export async function serve(root, delays = {}) {
  const requests = [];
  const kept = [];
  let down = false;
  const server = http.createServer(async (req, res) => {
    if (down) {
      req.socket.destroy();
      return;
    }
    const url = new URL(req.url, 'http://127.0.0.1');
    const held = Object.entries(delays).find(([p]) => url.pathname.endsWith(p));
    if (held) await new Promise(resolve => setTimeout(resolve, held[1]));
    (req.headers['x-mirabu-fetch'] === 'keep' ? kept : requests).push(url.pathname);
    handle(path.resolve(root), req, res);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    kept,
    setDown: value => {
      down = value;
      if (down) server.closeAllConnections();
    },
    close: () => new Promise(resolve => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// The page's code and data files (index.js, index.wasm, index.data) lie in the folder of
// their build's version.
export function buildFile(build, name) {
  if (!/^index\.(js|wasm|data)$/.test(name)) return path.join(build, name);
  const html = fs.readFileSync(path.join(build, 'index.html'), 'utf8');
  const base = JSON.parse(html.match(/var build = (\{.*?\});\n/)[1]).base;
  return path.join(build, base, name);
}

// The gzip size of a file, as the page's transfer counts it.
export function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
}

// The size of a file as the page's server sends it: its brotli copy when there is one.
export function sentSize(file) {
  return fs.existsSync(file + '.br') ? fs.statSync(file + '.br').size : fs.statSync(file).size;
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

export function find(node, name) {
  if (node.name === name) return node;
  for (const c of node.children) {
    const hit = find(c, name);
    if (hit) return hit;
  }
  return null;
}

// The letters of the level's answer, tapped on the board's tiles through the driver.
export async function spell(page, answer) {
  const screen = (await drive(page, 'dump GamePlayScene')).dump;
  const tray = find(screen, 'characterTray').children.filter(c => c.name === 'CharacterButton');
  const used = new Set();
  for (const ch of answer) {
    const k = tray.findIndex((b, i) => !used.has(i) && find(b, 'background').active &&
                                       find(b, 'characterText').text.toUpperCase() === ch);
    assert.ok(k >= 0, `no free tile for ${ch} of ${answer}`);
    used.add(k);
    assert.deepEqual(await drive(page, `tap GamePlayScene/characterTray/CharacterButton[${k}]/background`), {ok: true});
  }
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
