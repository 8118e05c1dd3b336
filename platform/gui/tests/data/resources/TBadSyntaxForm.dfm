object BadSyntaxForm: TBadSyntaxForm
  Caption = 'Broken'
  Visible = True
  object Box1: TTestBox
    Left = 8
    Top = = 8
  end
end
