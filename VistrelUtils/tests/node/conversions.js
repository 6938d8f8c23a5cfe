'use strict';

// The three conversions behind one signature, for tests that treat them alike.

const { createHash } = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const { jobs, runProgram } = require('./support');

/** Each takes its input and a folder of its own, which does not exist yet. */
const conversions = {
  package: (input, output) => jobs.extractKroTrek(input, output),
  project: (input, output) => jobs.extractVistrelData(input, output),
  viewer: (input, output) => jobs.createOpxFileFromVistrelFolder(input, output, path.join(output, 'made.opx'), ''),
};

/** Makes an input for each conversion in `folder`, under the conversion's name. */
async function makeInputs(folder, faceSize = 16, projectOptions = []) {
  const inputs = Object.fromEntries(Object.keys(conversions).map((kind) => [kind, path.join(folder, kind)]));
  runProgram('make-sample-package', [inputs.package, faceSize]);
  runProgram('make-sample-project', [inputs.project, '--face-size', faceSize, ...projectOptions]);
  await conversions.project(inputs.project, inputs.viewer);
  return inputs;
}

/** The files at and below a path, in name order. */
function filesOf(place) {
  if (fs.statSync(place).isFile()) return [place];
  return fs.readdirSync(place).sort().flatMap((name) => filesOf(path.join(place, name)));
}

/** Every file of a viewer folder with a hash of its bytes, leaving out what is drawn at random or from the clock. */
function fingerprint(folder) {
  const uuid = /[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}/gi;
  const clock = /^.*(creationDate|<created>|<modified>).*$/gm;
  const describe = (file) => {
    const bytes = fs.readFileSync(file);
    // A map's picture is followed by metadata that names the setups by random ids.
    const content = file.endsWith('.png') ? bytes.subarray(0, bytes.lastIndexOf('IEND')) : bytes;
    const steady = file.endsWith('.xml') ? content.toString('latin1').replace(uuid, '').replace(clock, '') : content;
    return `${path.relative(folder, file).replace(uuid, '')} ${createHash('sha1').update(steady).digest('hex')}`;
  };
  return filesOf(folder).map(describe).sort();
}

module.exports = { conversions, makeInputs, filesOf, fingerprint };
