// Sizes and speed of the page, as ./web.sh serves it (tools/web/serve.mjs): the bytes sent
// before the main menu shows, and the time from the first request to the first drawn frame
// (the main menu, which takes taps from that frame) beside the minimal SDL2 page
// (tools/web/bare_sdl.cpp) in the same browser run. Each page is loaded RUNS times,
// alternately with the other, each time in a fresh context with nothing cached:
//   - on a phone's network (Chromium's throttling: 1.6 Mbit/s down, 750 kbit/s up, 150 ms
//     latency), a first visit, then a later visit (a reload, from the service worker's and
//     the browser's caches);
//   - unthrottled, the first visit's first frame, and its ratio to the minimal page's.
// Prints one JSON object (medians, and every run). Measures this machine: no check, not
// part of the tests.
//   node tests/web/measure.mjs [RUNS]      (after ./web.sh --build-only; RUNS defaults to 11)
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {buildFile, launch, phone, sentSize, serve} from './page_lib.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.MIRABU_WEB_BUILD || path.join(repo, 'build-web');
const runs = Number(process.argv[2] || 11);
const phoneNetwork = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8};

const sent = {};
for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) sent[f] = sentSize(buildFile(build, f));
for (const f of ['bare_sdl.html', 'bare_sdl.js', 'bare_sdl.wasm']) sent[f] = sentSize(path.join(build, f));
const menu = sent['index.html'] + sent['index.js'] + sent['index.wasm'] + sent['index.data'];

// One visit: ms from the navigation's start to the first frame, and the bytes on the wire
// until then.
async function visit(page, url, reload) {
  const cdp = await page.createCDPSession();
  let bytes = 0;
  await cdp.send('Network.enable');
  cdp.on('Network.loadingFinished', e => { bytes += e.encodedDataLength; });
  if (page.network) await cdp.send('Network.emulateNetworkConditions', page.network);
  if (reload) await page.reload({waitUntil: 'load'});
  else await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.mirabu && (window.mirabu.firstFrameMs > 0 || window.mirabu.stopped),
                             {timeout: 120000});
  const [ms, stopped] = await page.evaluate(() => [window.mirabu.firstFrameMs, window.mirabu.stopped]);
  if (stopped) throw new Error('the page stopped: ' + stopped);
  const total = bytes;
  await cdp.detach();
  return {ms, bytes: total};
}

const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serve(build);
const browser = await launch();
const times = {phoneFirst: {game: [], bare: []}, phoneLater: {game: [], bare: []}, fast: {game: [], bare: []}};
const wire = [];
try {
  for (let i = 0; i < runs; i++) {
    for (const [name, file] of [['bare', 'bare_sdl.html'], ['game', 'index.html']]) {
      for (const throttled of [true, false]) {
        const ctx = await browser.createBrowserContext();
        const page = await ctx.newPage();
        await page.setViewport(phone);
        page.network = throttled ? phoneNetwork : null;
        const first = await visit(page, server.url + file, false);
        if (throttled) {
          times.phoneFirst[name].push(first.ms);
          if (name === 'game') {
            wire.push(first.bytes);
            // The later visit: once the service worker keeps the files.
            await page.waitForFunction(() => window.mirabu.offline, {timeout: 120000});
          }
          times.phoneLater[name].push((await visit(page, null, true)).ms);
        } else {
          times.fast[name].push(first.ms);
        }
        await ctx.close();
      }
    }
  }
} finally {
  await browser.close();
  await server.close();
}
const round = xs => xs.map(Math.round);
const report = {};
for (const [k, v] of Object.entries(times))
  report[k] = {gameMs: Math.round(median(v.game)), bareMs: Math.round(median(v.bare)), gameRuns: round(v.game), bareRuns: round(v.bare)};
// Each run's game page beside the bare page loaded just before it: the machine's speed
// drifts over a measurement, and a pair shares the moment.
report.fast.pairedRatio = Math.round(median(times.fast.game.map((g, i) => g / times.fast.bare[i])) * 100) / 100;
console.log(JSON.stringify({
  sentBytes: {beforeMenu: menu, files: sent, onTheWireBeforeMenu: median(wire)},
  firstFrameMs: report, runs,
}, null, 1));
