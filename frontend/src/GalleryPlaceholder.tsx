// Stands where the design gallery goes until its mock screens are built.
export function GalleryPlaceholder() {
  return <div data-testid="design-gallery" style={{ minHeight: '100%' }} />;
}
