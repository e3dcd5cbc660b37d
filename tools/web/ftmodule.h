/* The FreeType modules of the page: the game's fonts are TrueType outlines, drawn
 * anti-aliased and light-hinted. Every other font format, hinter and renderer stays out of
 * the download. Replaces FreeType's own list when tools/web/deps.sh builds it. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
