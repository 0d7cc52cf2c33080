// The monitor's 4:3 box, as large as the room that the page's other parts
// leave it. vedigra.css arranges them in a grid: the screen in the first row
// and the rest under it, with one row that takes what is left (--layout:
// stacked), or in a phone's landscape the rest in a column beside the screen
// (--layout: side). The box is always whole; the page never scrolls to it.

const kAspect = 4 / 3;

export function KeepMonitorFitted(page, monitor) {
  const fit = () => {
    const style = getComputedStyle(page);
    const px = (value) => parseFloat(value) || 0;
    const tracks = (list) => list.split(' ').map(px);
    let width = page.clientWidth - px(style.paddingLeft) - px(style.paddingRight);
    let height = page.clientHeight - px(style.paddingTop) - px(style.paddingBottom);
    if (style.getPropertyValue('--layout').trim() === 'side') {
      const columns = tracks(style.gridTemplateColumns);
      width -= columns[columns.length - 1] + px(style.columnGap);
    } else {
      // Every row but the screen's and the one that fills, and the gaps between rows.
      const rows = tracks(style.gridTemplateRows);
      const filler = style.gridTemplateAreas.split('"').filter((area) => area.trim()).indexOf('.');
      rows.forEach((row, i) => {
        if (i !== 0 && i !== filler) height -= row;
      });
      height -= (rows.length - 1) * px(style.rowGap);
    }
    const fitted = Math.max(0, Math.floor(Math.min(width, height * kAspect)));
    monitor.style.width = `${fitted}px`;
    monitor.style.height = `${Math.floor(fitted / kAspect)}px`;
  };
  const observer = new ResizeObserver(fit);
  observer.observe(page);
  for (const part of page.children) if (!part.contains(monitor)) observer.observe(part);
  fit();
}
