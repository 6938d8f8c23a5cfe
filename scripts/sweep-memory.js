'use strict';

// The long sweep behind scripts/sweep-memory: `node sweep-memory.js <folder> <children at once> <points per mode>
// [<seed>]` runs the memory test's burst at points drawn at random in each mode, and `... <mode>:<point>[x<times>]...`
// at the points given. Whatever went wrong stays in a folder of its own under <folder>, with a core and a backtrace
// for a child that died; the rest is removed.

const { execFile, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { promisify } = require('node:util');

const { modes, runBurst, faultsOf, describe } = require('../VistrelUtils/tests/node/burst');
const { makeInputs } = require('../VistrelUtils/tests/node/conversions');

const [folder, width, ...rest] = process.argv.slice(2);
const explicit = rest[0]?.includes(':') ? rest : [];
const count = Number(rest[0] ?? 2000);
const seed = Number(rest[1] ?? Math.floor(Math.random() * 2 ** 32));
const keptCores = 30; // Each takes some tens of megabytes, so a change that kills every child cannot fill the disk.

/** Prints a line of the report, which also goes to report.txt: standard output has the conversions' progress. */
function say(line) {
  console.error(line);
  fs.appendFileSync(path.join(folder, 'report.txt'), `${line}\n`);
}

/** A small generator of numbers in [0, 1), so that a seed gives its points again. */
function random(state) {
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

/**
 * Where the kernel puts the core of a child that works in `cwd`, as a function of the child's pid, or a text that
 * says why no core can be found: the pattern may hand cores to a program, or name files that children share.
 */
function coreFinder() {
  const pattern = fs.readFileSync('/proc/sys/kernel/core_pattern', 'utf8').trim();
  const limit = execFileSync('sh', ['-c', 'ulimit -c'], { encoding: 'utf8' }).trim();
  if (limit === '0') return 'the limit of a core file size is 0 (ulimit -c)';
  if (pattern.startsWith('|')) return `the kernel hands cores to a program: ${pattern}`;
  if (path.dirname(pattern).includes('%')) return `core_pattern ${pattern} names folders by the process`;
  const prefix = path.basename(pattern).split('%')[0];
  const byPid = pattern.includes('%p') || fs.readFileSync('/proc/sys/kernel/core_uses_pid', 'utf8').trim() === '1';
  if (path.isAbsolute(pattern) && !byPid) return `core_pattern ${pattern} gives every process the same file`;
  return (cwd, pid) => {
    const place = path.resolve(cwd, path.dirname(pattern));
    const names = fs.existsSync(place) ? fs.readdirSync(place) : [];
    const name = names.find((name) => name.startsWith(prefix) && (!byPid || name.includes(`${pid}`)));
    return name && path.join(place, name);
  };
}

/** Checks `findCore` on a shell that kills itself, and gives it, or the text that says why it fails. */
function checkCores(findCore) {
  if (typeof findCore === 'string') return findCore;
  const place = fs.mkdtempSync(path.join(folder, 'core-check-'));
  const options = { cwd: place, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] };
  const pid = execFileSync('sh', ['-c', 'sh -c \'echo $$; kill -SEGV $$\' || true'], options);
  const core = findCore(place, Number(pid));
  if (core) fs.rmSync(core);
  fs.rmSync(place, { recursive: true });
  return core ? findCore : 'no core appeared where core_pattern puts it';
}

/** Moves the core of the child `pid`, if there is one, into `place`. */
function keepCore(findCore, place, pid) {
  const core = findCore(place, pid);
  if (!core || path.dirname(core) === place) return core;
  const kept = path.join(place, path.basename(core));
  fs.copyFileSync(core, kept);
  fs.rmSync(core);
  return kept;
}

/** Removes the folders of the jobs that wrote what they should, as each takes some megabytes. */
function keepDiffering(run, output) {
  const differing = run.faults.filter(({ fault }) => fault === 'differs');
  const kept = differing.map(({ job }) => /\d+/.exec(job)?.[0] ?? 'after');
  for (const name of fs.existsSync(output) ? fs.readdirSync(output) : []) {
    if (!kept.includes(name.split('-')[0])) fs.rmSync(path.join(output, name), { recursive: true });
  }
}

/** The crashing thread's frames, for the report, after writing every thread's to a file beside the core. */
async function backtrace(core, file) {
  try {
    const commands = ['bt 40', 'echo \\n', 'thread apply all bt 40'].flatMap((command) => ['-ex', command]);
    const options = { encoding: 'utf8', maxBuffer: 1 << 26 };
    const gdb = await promisify(execFile)('gdb', ['-batch', '-q', ...commands, process.execPath, core], options);
    const threads = gdb.stdout;
    fs.writeFileSync(file, threads);
    // Loading the core shows the first frame once before the backtrace does.
    const crashing = threads.slice(0, threads.indexOf('\n\n')).split('\n');
    const frames = crashing.slice(crashing.findLastIndex((line) => line.startsWith('#0 ')));
    return frames
      .filter((line) => /^#\d/.test(line))
      .slice(0, 12)
      .map((frame) => frame.replace(/ 0x[0-9a-f]+ in /, ' ').replace(/ from \S*\//, ' from ').slice(0, 160));
  } catch (error) {
    return [`(no backtrace: ${error.message.split('\n')[0]})`];
  }
}

/** The points given on the command line, such as from:1234, or alone:1234x20 for twenty runs of that point. */
function givenRuns() {
  const parsed = explicit.map((arg) => /^(\w+):(\d+)(?:x(\d+))?$/.exec(arg));
  if (parsed.every((match) => match && modes[match[1]])) {
    const repeated = ([, mode, point, times = 1]) => Array.from({ length: times }, () => ({ mode, point: +point }));
    return parsed.flatMap(repeated);
  }
  console.error(`A point is a mode, ${Object.keys(modes).join(' or ')}, and a number: from:1234, or alone:99x20.`);
  process.exit(2);
}

async function main() {
  const given = explicit.length ? givenRuns() : undefined;
  const findCore = checkCores(coreFinder());
  const pattern = fs.readFileSync('/proc/sys/kernel/core_pattern', 'utf8').trim();
  say(
    typeof findCore === 'string'
      ? `CORES CANNOT BE KEPT HERE: ${findCore}. Deaths are counted all the same, without backtraces.`
      : `Cores are kept (core_pattern ${pattern}).`
  );

  const inputs = await makeInputs(fs.mkdtempSync(path.join(folder, 'inputs-')), 64);
  const reference = await runBurst(inputs, path.join(folder, 'reference'));
  const faults = faultsOf(reference, reference);
  if (faults.length || reference.outcomes.some((outcome) => outcome !== 'success')) {
    throw new Error(`The burst went wrong without failures: ${JSON.stringify([faults, reference.outcomes])}`);
  }

  // Points up to the number of allocations that a burst counts, the modes taking turns.
  const draw = random(seed);
  const point = () => Math.floor(draw() * reference.counted);
  const names = Object.keys(modes);
  const runs = given ?? Array.from({ length: count * 2 }, (_, at) => ({ mode: names[at % 2], point: point() }));
  const ran = Object.fromEntries(names.map((mode) => [mode, 0]));
  const total = runs.length;
  // The children have a process group of their own, so that Ctrl-C ends the sweep and lets them finish. A sweep
  // that is told to end reports what ran, too.
  const stop = () => {
    runs.length = 0;
    console.error('Stopping once the children that run have ended.');
  };
  process.once('SIGINT', stop).once('SIGTERM', stop);
  say(
    given
      ? `${runs.length} points given, ${width} children at once.`
      : `Seed ${seed}: ${count} points per mode below ${reference.counted}, ${width} children at once.`
  );

  const found = [];
  let started = 0;
  let finished = 0;
  let cores = 0;
  const next = async () => {
    for (let run; (run = runs.shift()); ) {
      const place = path.join(folder, `${run.mode}-${run.point}-${++started}`);
      fs.mkdirSync(place);
      const result = await runBurst(inputs, path.join(place, 'output'), { ...run, cwd: place, detached: true });
      ++ran[run.mode];
      run.faults = faultsOf(result, reference);
      if (!run.faults.length) {
        fs.rmSync(place, { recursive: true });
      } else {
        run.place = place;
        keepDiffering(run, path.join(place, 'output'));
        fs.writeFileSync(path.join(place, 'stdout.txt'), result.stdout);
        fs.writeFileSync(path.join(place, 'stderr.txt'), result.said);
        const core = result.signal && typeof findCore !== 'string' && keepCore(findCore, place, result.pid);
        if (core && cores++ < keptCores) run.backtrace = await backtrace(core, path.join(place, 'backtrace.txt'));
        else if (core) fs.rmSync(core);
        // Which allocation comes at a point depends on how the threads ran, so a point is best tried many times.
        const rerun = `scripts/sweep-memory ${run.mode}:${run.point}x20`;
        fs.writeFileSync(path.join(place, 'run.json'), JSON.stringify({ seed, ...run, rerun }, null, 2));
        found.push(run);
      }
      if (++finished % 100 === 0) console.error(`${finished} of ${total} run, ${found.length} with faults`);
    }
  };
  await Promise.all(Array.from({ length: Number(width) }, next));
  report(found, ran);
  if (!found.length) {
    for (const name of fs.readdirSync(folder).filter((name) => name !== 'report.txt')) {
      fs.rmSync(path.join(folder, name), { recursive: true });
    }
  }
}

const headings = {
  died: 'children that died by a signal',
  hung: 'children that hung, and were ended by SIGABRT',
  exited: 'children that exited with a status, or without their report',
  'left behind': 'children that left a helper, a zombie or a memory file',
  'no memory line': 'failures without the memory line',
  'stray memory lines': 'children that printed memory lines that no failure accounts for',
  'later job failed': 'later extractions that failed',
  differs: 'successes that differ from the reference',
};

function report(found, ran) {
  for (const mode of Object.keys(modes)) {
    const runs = found.filter((run) => run.mode === mode);
    const faults = runs.flatMap((run) => run.faults.map((fault) => ({ run, fault })));
    say(`\n== ${mode}: ${mode === 'from' ? 'every allocation failing from the point on' : 'the point alone failing'}`);
    say(`points run: ${ran[mode]}`);
    for (const [name, heading] of Object.entries(headings)) {
      say(`${heading}: ${faults.filter(({ fault }) => fault.fault === name).length}`);
    }
    for (const { run, fault } of faults.sort((a, b) => a.run.point - b.run.point)) {
      const name = fault.fault;
      say(`  ${mode}:${run.point} in ${path.basename(run.place)}: ${describe(fault)}`);
      if (name === 'died') say((run.backtrace ?? ['(no core kept)']).map((frame) => `      ${frame}`).join('\n'));
      if (name === 'hung' && run.backtrace) say(`      every thread's frames are in backtrace.txt`);
    }
  }
  say(`\n${found.length ? `What went wrong is in ${folder}` : 'Nothing went wrong.'}`);
  process.exitCode = found.length ? 1 : 0;
}

main().catch((error) => {
  console.error(error.stack);
  process.exitCode = 2;
});
