'use strict';

// The part of scripts/example that a service would do: `node example.js <step> <from> <to>`.
// The conversions print their progress to standard output, so the results are shown on standard error.

const fs = require('node:fs');
const path = require('node:path');
const { promisify } = require('node:util');

const opxTools = require('..');

async function call(name, ...args) {
  const result = await promisify(opxTools[name])(...args);
  console.error(`${name}: ${JSON.stringify(result)}`);
  return result;
}

const steps = {
  convert: (packageFolder, viewerFolder) => call('extractKroTrek', packageFolder, viewerFolder),
  pack: (viewerFolder, file) => call('createOpxFileFromVistrelFolder', viewerFolder, path.dirname(file), file, ''),
  extract: (file, viewerFolder) => call('extractVistrelData', file, viewerFolder),

  // The first bytes of an upload are enough to tell whether the rest is worth waiting for.
  async check(file) {
    const header = Buffer.alloc(256);
    const handle = await fs.promises.open(file);
    const { bytesRead } = await handle.read(header);
    await handle.close();

    const { isValid } = await call('validateHeader', [...header], bytesRead);
    const { passwordCorrect } = await call('authenticateHeader', [...header], bytesRead, '');
    const { expired } = await call('isExpired', [...header], bytesRead);
    if (!isValid || !passwordCorrect || expired) throw new Error(`${file} cannot be opened.`);
  },
};

const [step, ...paths] = process.argv.slice(2);
steps[step](...paths).catch((error) => {
  console.error(`Failed: ${error.message}`);
  process.exitCode = 1;
});
