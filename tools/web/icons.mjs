// Renders the page's PNG icons from the SVG art that tools/web/art.py draws, in Debian's
// chromium (the tests' puppeteer-core: run `npm ci` in tests/web first). The PNGs are kept
// in the repository, so a build needs neither chromium nor fonttools.
//   node tools/web/icons.mjs
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launch} from '../../tests/web/page_lib.mjs';

const art = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../src/platform/web/art');
const wanted = [
  ['icon.svg', 'icon-192.png', 192], ['icon.svg', 'icon-512.png', 512],
  ['icon-maskable.svg', 'icon-maskable-512.png', 512], ['icon.svg', 'apple-touch-icon.png', 180],
  ['icon.svg', 'favicon-32.png', 32],
];
const browser = await launch();
try {
  const page = await browser.newPage();
  for (const [svg, png, size] of wanted) {
    await page.setViewport({width: size, height: size, deviceScaleFactor: 1});
    const data = fs.readFileSync(path.join(art, svg)).toString('base64');
    await page.setContent(`<body style="margin:0"><img style="display:block;width:${size}px;height:${size}px"
        src="data:image/svg+xml;base64,${data}"></body>`, {waitUntil: 'load'});
    await page.screenshot({path: path.join(art, png), omitBackground: true});
  }
} finally {
  await browser.close();
}
