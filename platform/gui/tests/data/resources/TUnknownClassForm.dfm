object UnknownClassForm: TUnknownClassForm
  Caption = 'Unknown class'
  Visible = True
  object Box1: TTestBox
    Left = 8
  end
  object Box2: TNoSuchControl
    Left = 20
  end
end
