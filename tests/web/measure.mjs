// Sizes and speed of the page: the gzip transfer size of what the main menu needs and of
// one level's pictures, and the time to the first drawn frame beside a minimal SDL2 page
// (tools/web/bare_sdl.cpp) in the same browser, each loaded RUNS times, alternately, in a
// fresh context with nothing cached. Prints one JSON object. Measures this machine: no
// check, not part of the tests.
//   node tests/web/measure.mjs [RUNS]      (after ./web.sh --build-only)
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSize, launch, open, phone, serve} from './page_lib.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.MIRABU_WEB_BUILD || path.join(repo, 'build-web');
const runs = Number(process.argv[2] || 7);

const sizes = {};
for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data', 'bare_sdl.html', 'bare_sdl.js', 'bare_sdl.wasm'])
  sizes[f] = gzipSize(path.join(build, f));
const menu = sizes['index.html'] + sizes['index.js'] + sizes['index.wasm'] + sizes['index.data'];
const bare = sizes['bare_sdl.html'] + sizes['bare_sdl.js'] + sizes['bare_sdl.wasm'];
const level1 = gzipSize(path.join(build, 'content/Pictures/mrb-lvl-1-1.svg')) +
               gzipSize(path.join(build, 'content/Pictures/mrb-lvl-1-2.svg'));

const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const server = await serve(build);
const browser = await launch();
const times = {game: [], bare: []};
try {
  for (let i = 0; i < runs; i++) {
    for (const [name, page] of [['bare', 'bare_sdl.html'], ['game', 'index.html']]) {
      const p = await open(browser, server.url + page, phone);
      times[name].push(await p.evaluate(() => window.mirabu.firstFrameMs));
      await p.browserContext().close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
const game = median(times.game), bareMs = median(times.bare);
// Each run's game page beside the bare page loaded just before it: the machine's speed
// drifts over a measurement, and a pair shares the moment.
const paired = median(times.game.map((g, i) => g / times.bare[i]));
console.log(JSON.stringify({
  gzipBytes: {mainMenu: menu, files: sizes, bareSdl: bare, level1Pictures: level1},
  firstFrameMs: {game, bareSdl: bareMs, ratio: Math.round((game / bareMs) * 100) / 100,
                 pairedRatio: Math.round(paired * 100) / 100, runs,
                 gameRuns: times.game.map(Math.round), bareRuns: times.bare.map(Math.round)},
}, null, 1));
